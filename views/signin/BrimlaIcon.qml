import QtQuick

// The service's logo alone, fitted.
Item {
    Image {
        anchors.fill: parent
        source: "brimla_logo_400px.png"
        fillMode: Image.PreserveAspectFit
    }
}
