#pragma once

class QQmlEngine;

namespace brimla {

// Prepares an engine for the application's QML modules: their files live under
// qrc:/qt/qml/Brimla/..., which Qt 6.4 does not search by default. Every engine that loads the
// toolkit's QML (the application's, each test's) calls this once after construction. In a GUI
// application it also makes the toolkit's text font (Roboto) the application's default font.
void setup_qml_engine(QQmlEngine* engine);

} // namespace brimla
