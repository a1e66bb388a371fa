pragma Singleton
import QtQuick
import Brimla.Uix

// The rating and report dialogs of cloud presets, and the requests they send.
// `rating_selector_dialog(brimla, rateable_type, rateable_id, preset_rated_cb)` builds, opens
// and returns "Rate it" (opening it again does nothing); `report_dialog(brimla, rateable_type,
// rateable_id, preset_name, preset_reported_cb)` builds and returns "Report preset" without
// opening it. Both free themselves once closed. The requests outlive the dialogs: each runs on
// a PresetActions of its own in the window, freed once answered.
QtObject {
    id: builders

    property var _components: ({})

    function _component(name) {
        let c = builders._components[name]
        if (!c) {
            c = Qt.createComponent(Qt.resolvedUrl(name + ".qml"))
            if (c.status === Component.Error)
                console.warn("PresetDialogs: " + c.errorString())
            builders._components[name] = c
        }
        return c
    }

    function _make(name, props) {
        const host = OverlayHost.root_item()
        if (!host) {
            console.warn("PresetDialogs: No window to open a dialog in")
            return null
        }
        const d = builders._component(name).createObject(host, props)
        if (d)
            d.free_on_close = true
        return d
    }

    function rating_selector_dialog(brimla, rateable_type, rateable_id, preset_rated_cb) {
        const d = builders._make("RatingSelectorDialog", { "brimla": brimla, "rateable_type": rateable_type,
                                                           "rateable_id": rateable_id,
                                                           "preset_rated_cb": preset_rated_cb })
        if (d)
            d.open()
        return d
    }

    function report_dialog(brimla, rateable_type, rateable_id, preset_name, preset_reported_cb) {
        return builders._make("ReportDialog", { "brimla": brimla, "rateable_type": rateable_type,
                                                "rateable_id": rateable_id, "preset_name": preset_name,
                                                "preset_reported_cb": preset_reported_cb })
    }

    // Runs `start(actions)` on a new PresetActions; calls `callback` once `done` fires.
    function _submit(brimla, start, done, failed, callback) {
        const host = OverlayHost.root_item()
        if (!host)
            return false
        const actions = Qt.createQmlObject("import Brimla.Views\nPresetActions {}", host, "PresetDialogs")
        actions.brimla = brimla
        actions[done].connect(function() {
            actions.destroy()
            if (typeof callback === "function")
                callback()
        })
        actions[failed].connect(function() { actions.destroy() })
        if (!start(actions)) {
            actions.destroy()
            return false
        }
        return true
    }

    function submit_rating(brimla, rateable_type, rateable_id, rating, callback) {
        return builders._submit(brimla, a => a.rate(rateable_type, rateable_id, rating), "rated", "rate_failed",
                                callback)
    }

    function submit_report(brimla, rateable_type, rateable_id, callback) {
        return builders._submit(brimla, a => a.report(rateable_type, rateable_id), "reported", "report_failed",
                                callback)
    }
}
