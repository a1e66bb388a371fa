pragma Singleton
import QtQuick
import Brimla.Uix

// The dialog builders: one call builds, fills and (as a rule) opens a ResponsiveDialog and
// reports the answer through a callback. Dialogs go to the application's window.
//
// Lifetime: a builder's dialog frees itself once it has closed (`free_on_close`), together with
// what the builder made for it (message labels, editors); a content widget the caller passed in
// is left to the caller. A caller that keeps a dialog to open it again sets
// `dialog.free_on_close = false` right after building it and destroys it when done.
QtObject {
    id: builders

    // Built from their files when first used (a singleton naming the module's own QML types
    // would make the module depend on itself).
    property var _components: ({})

    function _component(name) {
        let c = builders._components[name]
        if (!c) {
            c = Qt.createComponent(Qt.resolvedUrl(name + ".qml"))
            if (c.status === Component.Error)
                console.warn("Dialogs: " + c.errorString())
            builders._components[name] = c
        }
        return c
    }

    function _host() {
        return OverlayHost.root_item()
    }

    function _make(props) {
        const host = builders._host()
        if (!host) {
            console.warn("Dialogs: No window to open a dialog in")
            return null
        }
        const d = builders._component("ResponsiveDialog").createObject(host, props)
        if (d)
            d.free_on_close = true
        return d
    }

    // Owned by the dialog: freed with it.
    function _message_label(msg, dialog) {
        return builders._component("MessageLabel").createObject(dialog.contentItem, { "msg": msg })
    }

    function confirm_popup(title, msg, answer_callback, auto_show = true, cancel_text = "CANCEL",
                           confirm_text = "OK") {
        const d = builders._make({ "title": title, "requested_width": 400,
                                   "requested_height": 200 })
        if (!d)
            return null
        d.content = builders._message_label(msg, d)
        d.buttons = [[cancel_text, function() { answer_callback(false) }],
                     [confirm_text, function() { answer_callback(true) }]]
        if (auto_show)
            d.open()
        return d
    }

    function editor_popup(title, content, answer_callback, size_hint = null, size = null, hide_ok = false,
                          auto_dismiss_time = null, cancel_label = "CANCEL", ok_label = "OK", auto_show = true) {
        const host = builders._host()
        const requested = size ? size : Qt.size(500, 300)
        const w = host && host.Window.window ? host.Window.window.width : requested.width
        const h = host && host.Window.window ? host.Window.window.height : requested.height
        const fitted = DialogSizing.editor_popup_size(requested.width, requested.height, w, h,
                                                      DialogSizing.is_small_form_factor)
        const d = builders._make({ "title": title, "requested_width": fitted.width,
                                   "requested_height": fitted.height })
        if (!d)
            return null
        d.content = content
        const entries = [[cancel_label, function() { answer_callback(false) }]]
        if (!hide_ok)
            entries.push([ok_label, function() { answer_callback(true) }])
        d.buttons = entries
        if (auto_dismiss_time) {
            const timer = Qt.createQmlObject("import Brimla.Uix\nClockTimer {}", d, "editor_popup_timer")
            timer.interval = auto_dismiss_time
            d.visibleChanged.connect(function() {
                if (d.visible)
                    timer.restart()
                else
                    timer.stop()
            })
            timer.triggered.connect(function() { d.dismiss() })
        }
        if (auto_show)
            d.open()
        return d
    }

    function ok_popup(title, msg, answer_callback = null) {
        const d = builders._make({ "title": title, "requested_width": 400,
                                   "requested_height": 200 })
        if (!d)
            return null
        d.content = builders._message_label(msg, d)
        d.buttons = [["OK", function() {
            d.dismiss()
            if (answer_callback)
                answer_callback()
        }]]
        d.open()
        return d
    }

    function choice_popup(title, msg, choices, answer_callback) {
        const d = builders._make({ "title": title, "requested_width": 400,
                                   "requested_height": 200 })
        if (!d)
            return null
        d.content = builders._message_label(msg, d)
        d.buttons = choices.map(choice => [String(choice), function() { answer_callback(choice) }])
        d.open()
        return d
    }

    function number_editor_popup(title, msg, value, min_value, max_value, precision, input_filter,
                                 answer_callback) {
        const host = builders._host()
        const win = host && host.Window.window
        const size = DialogSizing.number_editor_popup_size(win ? win.width : 300,
                                                           win ? win.height : 200, 1)
        const d = builders.editor_popup(title, null, answer_callback, null, size, false, null, "CANCEL", "OK",
                                        false)
        if (!d)
            return null
        d.content = builders._component("NumberEditorPopup").createObject(d.contentItem, {
            "msg": msg, "value": value, "min_value": min_value, "max_value": max_value,
            "precision": precision, "input_filter": input_filter })
        d.open()
        return d
    }

    function progress_popup(title, msg, answer_callback = null) {
        const d = builders._make({ "title": title, "requested_width": 350,
                                   "requested_height": 250 })
        if (!d)
            return null
        d.content = builders._component("ProgressPopup").createObject(d.contentItem, { "text": msg, "dialog": d,
                                                            "answer_callback": answer_callback })
        d.open()
        return d
    }

    function text_input_popup(title, input, answer_callback, input_filter_type = "") {
        const d = builders._make({ "title": title, "size_hint_x": 1, "size_hint_y": 1 })
        if (!d)
            return null
        const content = builders._component("TextInputPopupContent").createObject(d.contentItem, { "text": input,
                                                                  "input_filter_type": input_filter_type })
        d.content = content
        d.buttons = [["CANCEL", function() { d.dismiss(); answer_callback(false, content.text) }],
                     ["SAVE", function() { d.dismiss(); answer_callback(true, content.text) }]]
        d.open()
        return d
    }
}
