pragma Singleton
import QtQuick

// Entry points of the sign-in views that callers reach without building them.
QtObject {
    // Opens the upgrade prompt over the window of `parent_item`; returns nothing.
    function show_brimla_upgrade_dialog(message, parent_item, web_uri, web_host) {
        const component = Qt.createComponent("UpgradeDialog.qml")
        component.createObject(parent_item, {
            message: message === undefined ? "" : message,
            web_uri: web_uri === undefined ? "" : web_uri,
            web_host: web_host === undefined ? "" : web_host,
            open_once: true
        })
    }
}
