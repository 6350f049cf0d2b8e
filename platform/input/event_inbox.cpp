#include "platform/input/event_inbox.h"

#include <utility>

#include "platform/input/input_internal.h"

namespace input {
namespace {

// Adds the event to the one before it where the device only adds them up (movement), or drops it
// where it changes nothing after that one (a key or button going down, or up, again): so a device
// that nobody reads gathers no more than its keys and buttons change.
bool Merge(SDL_Event& last, const SDL_Event& event) {
    if (last.type != event.type) return false;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        last.motion.x = event.motion.x;
        last.motion.y = event.motion.y;
        last.motion.xrel = AddWithin(last.motion.xrel, event.motion.xrel);
        last.motion.yrel = AddWithin(last.motion.yrel, event.motion.yrel);
        return true;
    case SDL_MOUSEWHEEL:
        if (last.wheel.direction != event.wheel.direction) return false;
        last.wheel.x = AddWithin(last.wheel.x, event.wheel.x);
        last.wheel.y = AddWithin(last.wheel.y, event.wheel.y);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return last.key.keysym.scancode == event.key.keysym.scancode;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return last.button.button == event.button.button;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return last.jbutton.which == event.jbutton.which &&
               last.jbutton.button == event.jbutton.button;
    default:
        return false;
    }
}

}  // namespace

EventInbox::EventInbox(Filter uses) : uses_(uses) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_AddEventWatch(&EventInbox::Watch, this);
}

EventInbox::~EventInbox() {
    // Waits for a watch running on another thread: none runs once this returns.
    SDL_DelEventWatch(&EventInbox::Watch, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void EventInbox::Follow(uint32_t windowId, bool foreground, bool focused) {
    std::lock_guard lock(mutex_);
    windowId_ = windowId;
    foreground_ = foreground;
    focused_ = focused;
}

void EventInbox::Open() {
    std::lock_guard lock(mutex_);
    if (foreground_ && !focused_) QueueLoss();
    else open_ = true;
}

void EventInbox::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    incoming_.clear();
}

const std::vector<EventInbox::Entry>& EventInbox::Take(bool* focused) {
    taken_.clear();
    std::lock_guard lock(mutex_);
    std::swap(taken_, incoming_);
    *focused = focused_;
    return taken_;
}

int EventInbox::Watch(void* userdata, SDL_Event* event) {
    auto* inbox = static_cast<EventInbox*>(userdata);
    const bool focusEvent = event->type == SDL_WINDOWEVENT &&
                            (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                             event->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    const bool used = !focusEvent && inbox->uses_(*event);
    if (!focusEvent && !used) return 0;

    std::lock_guard lock(inbox->mutex_);
    if (used) {
        if (inbox->open_) inbox->Queue(*event);
    } else if (inbox->windowId_ != 0 && event->window.windowID == inbox->windowId_) {
        inbox->focused_ = event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (!inbox->focused_ && inbox->open_ && inbox->foreground_) inbox->QueueLoss();
    }
    return 0;
}

void EventInbox::Queue(const SDL_Event& event) {
    if (!incoming_.empty() && !incoming_.back().losesDevice && Merge(incoming_.back().event, event))
        return;
    incoming_.push_back({event, CurrentFrame(), false});
}

// Nothing after the loss counts: the device takes events again only once acquired anew.
void EventInbox::QueueLoss() {
    incoming_.push_back({SDL_Event{}, CurrentFrame(), true});
    open_ = false;
}

}  // namespace input
