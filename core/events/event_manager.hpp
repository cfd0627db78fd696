#pragma once
// The game's one publish/subscribe channel. Components in different branches of the scene never hold each
// other for notifications: they raise and receive events named by the string ids of event_tables.hpp.
//
//   EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &LevelController::OnLevelFinish);
//   EventManager::TriggerEvent(CoreLevelEvents::LevelFinish, true);
//   EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &LevelController::OnLevelFinish);
//
// Subscribe in OnEnable and unsubscribe the very same (object, method) pairs in OnDisable, so a disabled or
// destroyed component never hears an event.
//
// Rules the rest of the game relies on:
//  - One table per payload arity (0 to 3 values). The same id in two tables names two unrelated events.
//  - A handler is the pair (receiving object, method), or a free function with no object. A handler made
//    afresh from the same pair equals the subscribed one; a pair is held at most once per list.
//  - Each id's list is typed by the payload types of its first subscription in its table, compared exactly
//    after decay (a `Fighter*` is not a `BaseColumnFighter*`: name the type at the call site,
//    `TriggerEvent<BaseColumnFighter*>(...)`). Any other use throws EventSignatureMismatch and leaves the
//    table as it was.
//  - A raise calls the listeners synchronously, newest subscription first. A listener may raise events
//    (also the one being raised), unsubscribe itself or others, and subscribe new handlers: handlers
//    subscribed during a raise are not called by it, handlers unsubscribed before their turn are skipped,
//    every other listener runs exactly once.
//  - An id's entry is never removed; raising an id nobody ever subscribed to is normal and silent.
//  - A raise allocates nothing. Pass the table field (a const std::string&), never a literal, which would
//    build a temporary string.
//  - Main thread only; there are no locks.
//  - An observer (SetRaiseObserver) sees every raise, before its listeners run, with its payload as
//    EventArgs; it is for logs and tools. Without one a raise costs one extra test.
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Quarrix {

// An id used with payload types other than those its list was created for: a programming error.
class EventSignatureMismatch : public std::bad_cast {
public:
    explicit EventSignatureMismatch(const std::string& message) : message_(message) {}
    const char* what() const noexcept override { return message_.what(); }

private:
    std::runtime_error message_;  // its copy cannot throw, as an exception's copy must not
};

// One payload value as an observer of raises sees it.
struct EventArg {
    enum class Kind { Bool, Int, Float, Text, Vec3, Object, Other };
    Kind kind = Kind::Other;
    bool b = false;
    long long i = 0;
    double f = 0.0;
    engine::Vec3 v{0.f};
    // Text: the text, or an enumeration's name; Other: the C++ type's name.
    std::string_view text;
    // Object: the component passed (an observer names it by its node), or none for a null pointer.
    const engine::Component* object = nullptr;
};

// Names an enumerator when its type has a ToString beside it (found by argument-dependent lookup).
template <class T>
EventArg MakeEventArg(const T& value) {
    EventArg a;
    if constexpr (std::is_same_v<T, bool>) {
        a.kind = EventArg::Kind::Bool;
        a.b = value;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (requires { std::string_view(ToString(value)); }) {
            a.kind = EventArg::Kind::Text;
            a.text = ToString(value);
            if (!a.text.empty()) return a;
        }
        a.kind = EventArg::Kind::Int;
        a.i = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<T>) {
        a.kind = EventArg::Kind::Int;
        a.i = static_cast<long long>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = EventArg::Kind::Float;
        a.f = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        a.kind = EventArg::Kind::Text;
        a.text = std::string_view(value);
    } else if constexpr (std::is_same_v<T, engine::Vec3>) {
        a.kind = EventArg::Kind::Vec3;
        a.v = value;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Component, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        a.kind = EventArg::Kind::Object;
        a.object = value;
    } else {
        a.text = typeid(T).name();
    }
    return a;
}

// Sees each raise: its id and payload (count values), before the listeners run.
using RaiseObserver = void (*)(void* context, const std::string& id, const EventArg* args, std::size_t count);

namespace events_detail {

class UnknownClass;
// The widest member-function pointer the compiler has: the one to a class it knows nothing about.
using WidestMethod = void (UnknownClass::*)();

// One object per class, so its address tells the classes of two handlers apart.
template <class C>
inline constexpr char kClassTag = 0;
inline constexpr char kFreeFunctionTag = 0;

template <class P>
inline constexpr bool kTakesPayloadByValue =
    std::is_same_v<P, std::decay_t<P>> || std::is_same_v<P, const std::decay_t<P>&>;

}  // namespace events_detail

// One listener: who receives the event and which of its methods runs. Trivially copyable, so the lists and
// the raise never allocate for it. A default-made handler is empty and calls nothing.
template <class... Args>
class EventHandler {
public:
    EventHandler() = default;

    template <class C, class M, class... P>
    static EventHandler Bind(C* object, void (M::*method)(P...)) {
        static_assert(std::is_convertible_v<C*, M*>, "the object must be of the class of the method");
        CheckParameters<P...>();
        assert(object != nullptr && method != nullptr && "bind a handler to a live object and a method");
        return Make(static_cast<const M*>(static_cast<M*>(object)), &events_detail::kClassTag<M>, method,
                    &InvokeMember<M, void (M::*)(P...)>);
    }

    template <class C, class M, class... P>
    static EventHandler Bind(const C* object, void (M::*method)(P...) const) {
        static_assert(std::is_convertible_v<const C*, const M*>, "the object must be of the class of the method");
        CheckParameters<P...>();
        assert(object != nullptr && method != nullptr && "bind a handler to a live object and a method");
        return Make(static_cast<const M*>(object), &events_detail::kClassTag<M>, method,
                    &InvokeConstMember<M, void (M::*)(P...) const>);
    }

    template <class... P>
    static EventHandler Bind(void (*function)(P...)) {
        CheckParameters<P...>();
        assert(function != nullptr && "bind a handler to a function");
        return Make(nullptr, &events_detail::kFreeFunctionTag, function, &InvokeFunction<void (*)(P...)>);
    }

    bool IsEmpty() const { return invoke_ == nullptr; }
    void operator()(const Args&... args) const { invoke_(*this, args...); }

    // Identity is (object, class, method); an empty handler equals no live one.
    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.object_ == b.object_ && a.class_ == b.class_ &&
               std::memcmp(a.method_, b.method_, sizeof a.method_) == 0;
    }

private:
    using Invoker = void (*)(const EventHandler&, const Args&...);

    template <class... P>
    static constexpr void CheckParameters() {
        static_assert(sizeof...(P) == sizeof...(Args), "the handler takes a different number of payload values");
        static_assert((std::is_same_v<std::decay_t<P>, Args> && ...),
                      "the handler's parameter types differ from the payload types");
        static_assert((events_detail::kTakesPayloadByValue<P> && ...),
                      "event handlers take their payload values by value (or by const reference)");
    }

    template <class Method>
    static EventHandler Make(const void* object, const void* classTag, Method method, Invoker invoke) {
        static_assert(sizeof(Method) <= sizeof(method_), "method pointer wider than expected");
        EventHandler handler;
        handler.object_ = object;
        handler.class_ = classTag;
        std::memcpy(handler.method_, &method, sizeof method);
        handler.invoke_ = invoke;
        return handler;
    }

    template <class Method>
    static Method StoredMethod(const EventHandler& self) {
        Method method;
        std::memcpy(&method, self.method_, sizeof method);
        return method;
    }

    template <class M, class Method>
    static void InvokeMember(const EventHandler& self, const Args&... args) {
        // The object was handed over non-const at Bind; it is stored const only to share one field.
        M* object = const_cast<M*>(static_cast<const M*>(self.object_));
        (object->*StoredMethod<Method>(self))(args...);
    }

    template <class M, class Method>
    static void InvokeConstMember(const EventHandler& self, const Args&... args) {
        (static_cast<const M*>(self.object_)->*StoredMethod<Method>(self))(args...);
    }

    template <class Function>
    static void InvokeFunction(const EventHandler& self, const Args&... args) {
        StoredMethod<Function>(self)(args...);
    }

    const void* object_ = nullptr;
    const void* class_ = nullptr;
    // Zero-filled beyond the pointer's own bytes so that equality may compare the whole buffer.
    unsigned char method_[sizeof(events_detail::WidestMethod)] = {};
    Invoker invoke_ = nullptr;
};

namespace events_detail {

class ListenerListBase {
public:
    explicit ListenerListBase(const std::type_info& signature) : signature(signature) {}
    virtual ~ListenerListBase() = default;

    const std::type_info& signature;  // typeid(void(Args...)) of the list's payload types
    int raiseDepth = 0;               // raises of this list now running, nested ones included
};

template <class... Args>
class ListenerList final : public ListenerListBase {
public:
    ListenerList() : ListenerListBase(typeid(void(Args...))) {}

    bool Contains(const EventHandler<Args...>& handler) const {
        for (const auto& h : handlers)
            if (h == handler) return true;
        return false;
    }

    void Add(const EventHandler<Args...>& handler) {
        if (!Contains(handler)) handlers.push_back(handler);
    }

    void Remove(const EventHandler<Args...>& handler) {
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            if (!(handlers[i] == handler)) continue;
            if (raiseDepth > 0) {
                // A raise walks this list by position: keep every position where it is and leave an empty
                // slot, so the listeners in front of it still run exactly once. Swept when the raise ends.
                handlers[i] = EventHandler<Args...>();
                hasEmptySlots = true;
            } else {
                handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    void EndRaise() {
        if (--raiseDepth > 0 || !hasEmptySlots) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < handlers.size(); ++i)
            if (!handlers[i].IsEmpty()) handlers[kept++] = handlers[i];
        handlers.resize(kept);
        hasEmptySlots = false;
    }

    std::vector<EventHandler<Args...>> handlers;  // subscription order; empty slots only during a raise
    bool hasEmptySlots = false;
};

}  // namespace events_detail

class EventManager {
public:
    EventManager() = delete;  // static state and operations only

    // Subscribe a method of `object` (or a free function). Subscribing a pair already in the list does
    // nothing. The payload types are those of the handler's parameters.
    template <class C, class M, class... P>
    static void StartListening(const std::string& Event_ID, C* object, void (M::*method)(P...)) {
        Subscribe(Event_ID, EventHandler<std::decay_t<P>...>::Bind(object, method));
    }
    template <class C, class M, class... P>
    static void StartListening(const std::string& Event_ID, const C* object, void (M::*method)(P...) const) {
        Subscribe(Event_ID, EventHandler<std::decay_t<P>...>::Bind(object, method));
    }
    template <class... P>
    static void StartListening(const std::string& Event_ID, void (*function)(P...)) {
        Subscribe(Event_ID, EventHandler<std::decay_t<P>...>::Bind(function));
    }
    template <class... Args>
    static void StartListening(const std::string& Event_ID, const EventHandler<Args...>& Event_Trigger) {
        Subscribe(Event_ID, Event_Trigger);
    }

    // Unsubscribe the pair made the same way; a pair that is not subscribed is ignored. The id's entry
    // stays, empty or not, and keeps its payload types.
    template <class C, class M, class... P>
    static void StopListening(const std::string& Event_ID, C* object, void (M::*method)(P...)) {
        Unsubscribe(Event_ID, EventHandler<std::decay_t<P>...>::Bind(object, method));
    }
    template <class C, class M, class... P>
    static void StopListening(const std::string& Event_ID, const C* object, void (M::*method)(P...) const) {
        Unsubscribe(Event_ID, EventHandler<std::decay_t<P>...>::Bind(object, method));
    }
    template <class... P>
    static void StopListening(const std::string& Event_ID, void (*function)(P...)) {
        Unsubscribe(Event_ID, EventHandler<std::decay_t<P>...>::Bind(function));
    }
    template <class... Args>
    static void StopListening(const std::string& Event_ID, const EventHandler<Args...>& Event_Trigger) {
        Unsubscribe(Event_ID, Event_Trigger);
    }

    // Call every listener of the id in the table of this many payload values, newest subscription first.
    static void TriggerEvent(const std::string& Event_ID);
    template <class T>
    static void TriggerEvent(const std::string& Event_ID, T val) {
        Raise<std::decay_t<T>>(Event_ID, val);
    }
    template <class T, class Y>
    static void TriggerEvent(const std::string& Event_ID, T val, Y val1) {
        Raise<std::decay_t<T>, std::decay_t<Y>>(Event_ID, val, val1);
    }
    template <class T, class Y, class Z>
    static void TriggerEvent(const std::string& Event_ID, T val, Y val1, Z val2) {
        Raise<std::decay_t<T>, std::decay_t<Y>, std::decay_t<Z>>(Event_ID, val, val1, val2);
    }

    // TEST-ONLY. Empties all four tables, entries included, so each test starts from a bus nobody has
    // used. The game never calls it: its subscriptions are meant to live for the whole process. Throws
    // std::logic_error when called from inside a raise.
    static void ResetForTests();

    // One observer at a time; none (nullptr) switches observing off.
    static void SetRaiseObserver(RaiseObserver observer, void* context) {
        observer_ = observer;
        observerContext_ = context;
    }
    static bool HasRaiseObserver() { return observer_ != nullptr; }

private:
    static RaiseObserver observer_;
    static void* observerContext_;

    using Table = std::unordered_map<std::string, std::unique_ptr<events_detail::ListenerListBase>>;

    // Created empty before main; the bus is not to be used from static initialisers.
    static Table _0paramEvents;
    static Table _1paramEvents;
    static Table _2paramEvents;
    static Table _3paramEvents;

    template <std::size_t Arity>
    static Table& TableFor() {
        static_assert(Arity <= 3, "an event carries at most three payload values");
        if constexpr (Arity == 0) return _0paramEvents;
        else if constexpr (Arity == 1) return _1paramEvents;
        else if constexpr (Arity == 2) return _2paramEvents;
        else return _3paramEvents;
    }

    [[noreturn]] static void ThrowMismatch(const char* operation, const std::string& id, std::size_t arity,
                                           const std::type_info& expected, const std::type_info& given);

    // The id's list, or null when the table has no entry; throws when the entry has other payload types.
    template <class... Args>
    static events_detail::ListenerList<Args...>* Find(const char* operation, const std::string& id) {
        Table& table = TableFor<sizeof...(Args)>();
        const auto it = table.find(id);
        if (it == table.end()) return nullptr;
        events_detail::ListenerListBase& list = *it->second;
        if (list.signature != typeid(void(Args...)))
            ThrowMismatch(operation, id, sizeof...(Args), list.signature, typeid(void(Args...)));
        return static_cast<events_detail::ListenerList<Args...>*>(&list);
    }

    template <class... Args>
    static void Subscribe(const std::string& id, const EventHandler<Args...>& handler) {
        assert(!handler.IsEmpty() && "subscribe a bound handler");
        if (handler.IsEmpty()) return;
        if (auto* list = Find<Args...>("StartListening", id)) {
            list->Add(handler);
            return;
        }
        auto list = std::make_unique<events_detail::ListenerList<Args...>>();
        list->handlers.push_back(handler);
        TableFor<sizeof...(Args)>().emplace(id, std::move(list));
    }

    template <class... Args>
    static void Unsubscribe(const std::string& id, const EventHandler<Args...>& handler) {
        if (auto* list = Find<Args...>("StopListening", id)) list->Remove(handler);
    }

    template <class... Args>
    static void Raise(const std::string& id, const Args&... args) {
        auto* list = Find<Args...>("TriggerEvent", id);
        if (observer_ != nullptr) {
            const EventArg described[sizeof...(Args) + 1] = {MakeEventArg(args)..., EventArg{}};
            observer_(observerContext_, id, described, sizeof...(Args));
        }
        if (list == nullptr) return;

        struct RaiseScope {
            events_detail::ListenerList<Args...>& list;
            explicit RaiseScope(events_detail::ListenerList<Args...>& l) : list(l) { ++list.raiseDepth; }
            ~RaiseScope() { list.EndRaise(); }  // also when a listener throws
            RaiseScope(const RaiseScope&) = delete;
            RaiseScope& operator=(const RaiseScope&) = delete;
        } scope(*list);

        // From the last position to the first, reading the list as it is now at every step: handlers
        // subscribed by a listener land behind the walk, unsubscribed ones leave an empty slot in place.
        for (std::size_t i = list->handlers.size(); i-- > 0;) {
            if (i >= list->handlers.size()) continue;
            // A copy, because a listener that subscribes may move the list's storage under it.
            const EventHandler<Args...> handler = list->handlers[i];
            if (!handler.IsEmpty()) handler(args...);
        }
    }
};

}  // namespace Quarrix
