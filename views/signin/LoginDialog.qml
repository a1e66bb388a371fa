import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// The sign-in content: the logo beside (or above) the e-mail and password
// fields and the status line. show_login() opens it in a ResponsiveDialog with
// CANCEL, REGISTER and LOGIN, centred in the window. Escape closes it as CANCEL
// does: `cancel` fires, so the caller asks again.
GridLayout {
    id: root

    // A successful sign-in; the dialog then closes.
    signal login(string token, string token_type, string created)
    // CANCEL or Escape closed the dialog.
    signal cancel()

    // The service's public web address and its host name.
    property string web_uri: ""
    property string web_host: ""
    // The dialog it is shown in; nothing until show_login.
    property ResponsiveDialog dialog: null
    readonly property bool is_open: dialog !== null && dialog.opened
    readonly property bool busy: controller.busy
    property bool _signed_in: false
    property bool _withdrawn: false

    readonly property Item _window_item: root.Window.window ? root.Window.window.contentItem : null
    // Follows the window: a window turned to a phone's shape while the dialog is open gets
    // the vertical layout and its size.
    readonly property string orientation: _window_item && _window_item.width > _window_item.height
                                          ? "horizontal" : "vertical"

    function show_login() {
        root.dialog = dialog_component.createObject(root._window_item ? root._window_item : root.parent)
        root._fit()
        root.dialog.dismissed.connect(root._on_dismissed)
        root.dialog.content = root
        root.visible = true
        root.dialog.buttons = [["CANCEL", function() { root.dialog.dismiss() }],
                               ["REGISTER", function() { root.register_account() }],
                               ["LOGIN", function() { root.sign_in() }]]
        for (const button of root.dialog.buttons) {
            button.objectName = button.text.toLowerCase() + "_button"
            if (button.text === "LOGIN")
                button.enabled = Qt.binding(function() { return !controller.busy })
        }
        root.dialog.open()
        Qt.callLater(function() { username.forceActiveFocus() })
    }

    // Closes the dialog without counting as CANCEL: it is no longer needed.
    function withdraw() {
        root._withdrawn = true
        if (root.dialog)
            root.dialog.dismiss()
    }

    function _on_dismissed() {
        if (!root._signed_in && !root._withdrawn)
            root.cancel()
    }

    function sign_in() {
        if (controller.busy)
            return
        status.text = ""
        // Nothing goes to the service without an e-mail address of the right form.
        if (!username.check(controller.email_error(username.text))) {
            username.forceActiveFocus()
            return
        }
        controller.submit(username.text, password.text)
    }

    function register_account() {
        if (Qt.platform.os === "ios")
            Toasts.toast("Visit " + root.web_host + " to sign up")
        else
            Qt.openUrlExternally(root.web_uri + "/users/sign_up")
    }

    objectName: "login_content"
    flow: root.orientation === "horizontal" ? GridLayout.LeftToRight : GridLayout.TopToBottom
    columnSpacing: 15
    rowSpacing: 15

    // 500 x 250 (logo beside the form) in a landscape window, 400 x 400 (logo above) else,
    // fitted into the window.
    function _fit() {
        if (!root.dialog)
            return
        const horizontal = root.orientation === "horizontal"
        root.dialog.requested_width = horizontal ? 500 : 400
        root.dialog.requested_height = horizontal ? 250 : 400
        root.dialog._adjust_dimensions()
    }

    onOrientationChanged: root._fit()

    LoginController {
        id: controller
        onSucceeded: function(token, token_type, created) {
            root._signed_in = true
            root.login(token, token_type, created)
            if (root.dialog)
                root.dialog.dismiss()
        }
        onFailed: function(message) {
            status.text = message
            username.forceActiveFocus()
        }
    }

    Component {
        id: dialog_component
        ResponsiveDialog {
            objectName: "login_dialog"
            title: ""
            // It is often the first thing the application shows: there at once, no zoom.
            enter: null
        }
    }

    // The logo's cell in the layout. The picture inside it does not size the cell, so decoding
    // it at the cell's size cannot move the layout again.
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 1
        Layout.leftMargin: root.orientation === "horizontal" ? 10 : 0

        Image {
            objectName: "login_logo"
            anchors.fill: parent
            // Shown at the size it is drawn at (smoothly scaled), rather than mipmapped on the
            // GPU: the same picture, without a mipmap pass in the first frame. The layout
            // passes through several sizes before the first frame: the fitted provider decodes
            // the file once (ahead, see LoginController.prefetch_logo) and only scales it to each.
            source: width > 0 && height > 0 ? "image://fitted/" + Qt.resolvedUrl("brimla_logo_400px.png") : ""
            sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }

    ColumnLayout {
        objectName: "login_form"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignVCenter
        Layout.leftMargin: root.orientation === "horizontal" ? 0 : 10
        Layout.rightMargin: 10
        spacing: 15

        LoginField {
            id: username
            objectName: "username"
            Layout.fillWidth: true
            placeholderText: "email"
            error_text: "Email is required"
            show_length: true
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            KeyNavigation.tab: password
        }
        LoginField {
            id: password
            objectName: "password"
            Layout.fillWidth: true
            placeholderText: "password"
            error_text: "Password is required"
            echoMode: TextInput.Password
            onAccepted: root.sign_in()
            KeyNavigation.backtab: username
        }
        // Two lines at most, at least 30 high; a longer message is cut with the whole of it
        // in a tooltip. The service's message is plain text.
        FittedFieldLabel {
            id: status
            objectName: "status"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(30, implicitHeight)
            lines: 2
            weight: "regular"
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: ""
        }
    }
}
