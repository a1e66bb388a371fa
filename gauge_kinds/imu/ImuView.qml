import QtQuick
import QtQuick3D
import Brimla.GaugeKinds

// The 3D vehicle view: a model of the application's resources (`model_path`, an OBJ file) that
// the inertial readings move from its rest pose. The accelerations shift it (depth, sideways,
// height above 1 g), the rotation rates turn it; each reading replaces only its own coordinate,
// and setting a rest coordinate places the model there until that axis reads again. One finger
// (or the mouse) turns the rest attitude, two fingers or the wheel move the model nearer or
// farther, and a tap fires `customize`. Without a loaded model the view is empty and ignores
// readings.
ImuViewBase {
    id: root

    property string model_path: ""
    imu_obj: geometry.loaded ? model : null

    // 1 until the view is first sized, then 1 / the size of 1 dp in pixels.
    property real size_scaling: 1
    property real drag_distance: 0
    property string last_button: ""

    signal customize()

    function zoom_step(nearer) {
        position_z += (nearer ? 1 : -1) * zoom_scaling * size_scaling
    }

    onWidthChanged: if (width > 0) size_scaling = 1 / Math.max(0.01, Screen.devicePixelRatio)
    onHeightChanged: if (height > 0) size_scaling = 1 / Math.max(0.01, Screen.devicePixelRatio)

    View3D {
        id: view
        objectName: "renderer"
        anchors.fill: parent
        visible: geometry.loaded
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Transparent
            antialiasingMode: SceneEnvironment.MSAA
            antialiasingQuality: SceneEnvironment.High
        }

        PerspectiveCamera {
            fieldOfView: 15
            clipNear: 1
            clipFar: 1000
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-35, -25, 0)
            brightness: 1.0
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-10, 150, 0)
            brightness: 0.5
        }

        Model {
            id: model
            objectName: "imu_obj"
            geometry: ObjGeometry {
                id: geometry
                source: root.model_path
            }
            materials: DefaultMaterial {
                diffuseColor: Qt.rgba(1.0, 1.0, 1.0, 1.0)
                vertexColorsEnabled: true
                specularAmount: 0.85
                specularRoughness: 0.5
                opacity: 1.0
                cullMode: Material.NoCulling
            }
        }
    }

    MultiPointTouchArea {
        id: touches
        anchors.fill: parent
        mouseEnabled: true
        maximumTouchPoints: 2
        touchPoints: [
            TouchPoint { id: first_touch },
            TouchPoint { id: second_touch }
        ]

        function inside(point) {
            return point.x >= 0 && point.y >= 0 && point.x <= width && point.y <= height
        }

        onPressed: {
            // The press is the last pointer button seen: a wheel turn before it no longer counts.
            root.last_button = "left"
            root.drag_distance = 0
        }
        onUpdated: (points) => {
            for (const point of points)
                root.drag_distance += Math.abs(point.x - point.previousX) + Math.abs(point.y - point.previousY)
            const held = [first_touch, second_touch].filter(p => p.pressed)
            if (held.length === 1) {
                const p = held[0]
                const angles = root.define_rotate_angle(p.x - p.previousX, p.y - p.previousY)
                root.rotation_x -= angles[1] * root.rotation_scaling
                root.rotation_y += angles[0] * root.rotation_scaling
            } else if (held.length === 2) {
                const a = held[0], b = held[1]
                const before = Math.pow(a.previousX - b.previousX, 2) + Math.pow(a.previousY - b.previousY, 2)
                const after = Math.pow(a.x - b.x, 2) + Math.pow(a.y - b.y, 2)
                if (after !== before)
                    root.zoom_step(after > before)
            }
        }
        onReleased: (points) => {
            for (const point of points) {
                if (inside(point) && root.drag_distance < root.drag_customize_threshold) {
                    root.customize()
                    root.drag_distance = root.drag_customize_threshold
                }
            }
        }
    }

    WheelHandler {
        enabled: Qt.platform.os !== "android" && Qt.platform.os !== "ios"
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            const steps = root.touchwheel_zoom_multiplier
            if (event.angleDelta.y > 0) {
                root.last_button = "scrollup"
                for (let i = 0; i < steps; ++i)
                    root.zoom_step(true)
                root.drag_distance += 100
            } else if (event.angleDelta.y < 0) {
                root.last_button = "scrolldown"
                for (let i = 0; i < steps; ++i)
                    root.zoom_step(false)
            }
        }
    }
}
