import QtQuick

// One wheel corner of the car overview: the tyre with its zone temperatures, the brake and the
// tyre pressure, fed through the records of `data_contexts` ("zone<i>", "BrakeTmp",
// "TirePress"). HeatmapCornerLeft and HeatmapCornerRight lay the parts out and pass these
// properties on: the contexts to all three, `tire_zones` to the tyre, `brake_enabled` to the
// brake, `tire_pressure_enabled` to the pressure, and a range of two numbers [minimum,
// maximum] to the tyre or the brake (0..145 and 0..1000 without one).
Item {
    property var data_contexts: null
    property int tire_zones: 0
    property bool tire_pressure_enabled: false
    property bool brake_enabled: false
    property var tire_range: []
    property var brake_range: []

    function range_min(range: var, fallback: real): real {
        return range && range.length === 2 ? range[0] : fallback
    }
    function range_max(range: var, fallback: real): real {
        return range && range.length === 2 ? range[1] : fallback
    }
}
