// What a decoder thread and its owner share (internal to platform/media): the play state, the
// owner's commands and the reason a run ended early. The owner's calls and the thread's work on
// shared things happen under one mutex; the thread blocks on it, never spins, while the stream is
// stopped or ended.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace media {

class Playback {
public:
    Playback() = default;
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    void Play();   // starts, resumes after Stop, or starts again after the end
    void Stop();
    void Close();  // ends and joins the thread; Play does nothing after
    bool IsPlaying() const;
    bool IsEnded() const;
    std::string TakeProblem();

protected:
    enum class State { Stopped, Playing, Ended };

    ~Playback();  // a derived stream calls Close first: its thread uses the derived members

    // Starts the thread, which runs Run with the mutex held until Run returns (on closing).
    void Start(const char* threadName);
    virtual void Run(std::unique_lock<std::mutex>& lock) = 0;
    // Under the mutex, on the owner's thread: Play resuming after Stop, and Stop.
    virtual void Resumed() {}
    virtual void Paused() {}

    // For the thread: whether it must leave what it is waiting for and look at the state again.
    bool Interrupted() const { return closing_ || restart_ || state_ != State::Playing; }
    void End(const std::string& problem);  // the run is over: Ended, with its problem (or "")

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::Stopped;
    bool restart_ = false;  // Play after the end: the thread goes back to the start first
    bool closing_ = false;

private:
    std::string problem_;
    std::thread thread_;
};

}  // namespace media
