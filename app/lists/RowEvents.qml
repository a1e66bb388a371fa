pragma Singleton
import QtQuick

// How rows talk to their `parent_manager` (the list, or the screen that owns it): selection
// events are its signals (`event_selected`, `eventdevice_selected`, `user_selected`,
// `venue_selected`), edits its functions; a manager that lacks one is left alone.
QtObject {
    function fire(manager, event_name, argument) {
        if (manager && typeof manager[event_name] === "function")
            manager[event_name](argument)
    }
    function call(manager, function_name, argument) {
        if (manager && typeof manager[function_name] === "function")
            manager[function_name](argument)
    }
    // A record's field (a record gadget of the service client or a plain map); null when
    // absent.
    function field(record, name) {
        if (!record)
            return null
        const value = record[name]
        return value === undefined ? null : value
    }
    // A record's field as text ("" when absent).
    function text(record, name) {
        const value = field(record, name)
        return value === null ? "" : String(value)
    }
}
