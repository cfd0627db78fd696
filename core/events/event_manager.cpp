/*
 * Holds the parts of the event bus that need no payload types: the four tables, the observer, the
 * mismatch error and the reset for tests. The templates in the header do the subscribing and
 * raising on these tables.
 */
#include "core/events/event_manager.hpp"

#include <cstdlib>
#include <initializer_list>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define QUARRIX_HAS_CXXABI 1
#endif

namespace Quarrix {

EventManager::Table EventManager::_0paramEvents;
EventManager::Table EventManager::_1paramEvents;
EventManager::Table EventManager::_2paramEvents;
EventManager::Table EventManager::_3paramEvents;
RaiseObserver EventManager::observer_ = nullptr;
void* EventManager::observerContext_ = nullptr;

namespace {

// "void (bool)" rather than the compiler's mangled "FvbE".
std::string Readable(const std::type_info& type) {
#ifdef QUARRIX_HAS_CXXABI
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The demangler returns a malloc'ed buffer that the caller owns, so the text is copied and the
    // buffer released with free, not delete.
    if (status == 0 && name != nullptr) {
        std::string result(name);
        std::free(name);
        return result;
    }
    std::free(name);
#endif
    return type.name();
}

}  // namespace

// The empty type list selects the zero-payload table.
void EventManager::TriggerEvent(const std::string& Event_ID) { Raise<>(Event_ID); }

// Find throws through here before a list is changed or the observer is called.
void EventManager::ThrowMismatch(const char* operation, const std::string& id, std::size_t arity,
                                 const std::type_info& expected, const std::type_info& given) {
    throw EventSignatureMismatch("EventManager::" + std::string(operation) + ": event \"" + id + "\" in the " +
                                 std::to_string(arity) + "-payload table carries " + Readable(expected) +
                                 ", but was given " + Readable(given) +
                                 "; every raiser and listener of an id must use the same payload types");
}

void EventManager::ResetForTests() {
    // All four tables are checked before the first is cleared, so a refused reset leaves every
    // subscription in place.
    for (Table* table : {&_0paramEvents, &_1paramEvents, &_2paramEvents, &_3paramEvents})
        for (const auto& [id, list] : *table)
            if (list->raiseDepth > 0)
                throw std::logic_error("EventManager::ResetForTests called while \"" + id +
                                       "\" is being raised; reset between tests, never from a listener");
    for (Table* table : {&_0paramEvents, &_1paramEvents, &_2paramEvents, &_3paramEvents}) table->clear();
}

}  // namespace Quarrix
