import QtQuick
import Brimla.GaugeKinds

// The face of the car overview: its panels, one per lap, which the gauge places in a grid of
// cells 5 dp apart.
OverviewGaugeBase {
}
