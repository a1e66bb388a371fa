#include "uix/qml_engine.h"

#include <QQmlEngine>

namespace brimla {

void setup_qml_engine(QQmlEngine* engine)
{
    const QString path = QStringLiteral("qrc:/qt/qml");
    if (!engine->importPathList().contains(path))
        engine->addImportPath(path);
}

} // namespace brimla
