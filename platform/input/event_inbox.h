// The events one device takes, handed from the thread that queues them to the thread that calls
// the device. SDL runs event watches on whichever thread queues an event (the pump, a timer, a
// test's thread), under a lock of its own; the watch here touches nothing but this inbox, under a
// lock that guards the inbox alone: no SDL call and no device logic ever runs under it, so a
// thread holding SDL's lock never waits for one that waits for SDL. The device applies what came
// at the start of each of its calls, on the thread that makes them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace input {

class EventInbox {
public:
    using Filter = bool (*)(const SDL_Event& event);
    struct Entry {
        SDL_Event event;
        uint64_t frame;     // the input frame it came in
        bool losesDevice;  // the focus went from a foreground device that took events
    };

    // Keeps what passes `uses`, only while open. Holds a reference to SDL's event loop, so the
    // watch lasts as long as the inbox, which ends it before anything of it goes.
    explicit EventInbox(Filter uses);
    ~EventInbox();
    EventInbox(const EventInbox&) = delete;
    EventInbox& operator=(const EventInbox&) = delete;

    // The window whose focus events count (0 for none), and the focus as the device found it.
    void Follow(uint32_t windowId, bool foreground, bool focused);
    // From acquiring the device: if the focus of a foreground device went since the last Take,
    // the device is lost at the next one instead.
    void Open();
    // From releasing or losing it: what has not been taken yet is dropped.
    void Close();
    // What came since the last call, oldest first, valid until the next call; and the focus as
    // the last focus event left it.
    const std::vector<Entry>& Take(bool* focused);

private:
    static int Watch(void* inbox, SDL_Event* event);
    void Queue(const SDL_Event& event);  // under the lock
    void QueueLoss();                    // under the lock

    const Filter uses_;
    std::mutex mutex_;
    // Guarded by mutex_.
    std::vector<Entry> incoming_;
    bool open_ = false;
    uint32_t windowId_ = 0;
    bool foreground_ = false;
    bool focused_ = true;
    // The reading thread's own.
    std::vector<Entry> taken_;
};

}  // namespace input
