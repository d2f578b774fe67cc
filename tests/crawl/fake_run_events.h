#pragma once
// RunEvents for crawl tests: every event recorded in order, and a hook that lets a test act
// (press stop, break the database) at a chosen event.
#include <functional>
#include <vector>

#include "crawler/crawl/run_events.h"

class FakeRunEvents : public RunEvents {
public:
    std::vector<RunEvent> events;
    std::function<void(const RunEvent&)> on_event;

    void report(const RunEvent& event) override {
        events.push_back(event);
        if (on_event)
            on_event(event);
    }

    // The events of one kind, in order.
    template <class Event> std::vector<Event> all() const {
        std::vector<Event> found;
        for (const RunEvent& event : events)
            if (const auto* match = std::get_if<Event>(&event))
                found.push_back(*match);
        return found;
    }
    // The position of every event of one kind.
    template <class Event> std::vector<std::size_t> positions() const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < events.size(); ++i)
            if (std::holds_alternative<Event>(events[i]))
                found.push_back(i);
        return found;
    }
};
