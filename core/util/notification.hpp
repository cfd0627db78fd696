#pragma once
// A notification held by one component and heard by its close neighbours (a column's FinishColumn, a
// cell's ChangeCellContent, hit points' DieEvent). Unlike the event bus, handlers run in subscription
// order. A handler is an (object, method) pair, held at most once; remove the very pair that was added.
//
//   column->FinishColumn.Add(this, &GameField::OnFinishRow);
//   column->FinishColumn.Remove(this, &GameField::OnFinishRow);
//
// A raise may add and remove handlers and raise again: handlers added during a raise are not called by
// it, handlers removed before their turn are skipped, every other one runs once.
#include <cstddef>
#include <type_traits>

#include "core/events/event_manager.hpp"

namespace Quarrix {

template <class... Args>
class Notification {
public:
    using Handler = EventHandler<Args...>;

    template <class C, class M, class... P>
    void Add(C* object, void (M::*method)(P...)) {
        list_.Add(Handler::Bind(object, method));
    }
    template <class C, class M, class... P>
    void Remove(C* object, void (M::*method)(P...)) {
        list_.Remove(Handler::Bind(object, method));
    }
    void Add(const Handler& handler) { list_.Add(handler); }
    void Remove(const Handler& handler) { list_.Remove(handler); }

    bool HasHandlers() const {
        for (const auto& h : list_.handlers)
            if (!h.IsEmpty()) return true;
        return false;
    }
    std::size_t HandlerCount() const {
        std::size_t n = 0;
        for (const auto& h : list_.handlers) n += h.IsEmpty() ? 0 : 1;
        return n;
    }

    void Raise(const Args&... args) {
        RaiseScope scope{list_};
        const std::size_t count = list_.handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Handler h = list_.handlers[i];  // a copy: the list may grow while h runs
            if (!h.IsEmpty()) h(args...);
        }
    }

private:
    struct RaiseScope {
        explicit RaiseScope(events_detail::ListenerList<Args...>& l) : list(l) { ++list.raiseDepth; }
        ~RaiseScope() { list.EndRaise(); }
        events_detail::ListenerList<Args...>& list;
    };

    events_detail::ListenerList<Args...> list_;
};

}  // namespace Quarrix
