#include "uix/qml_engine.h"

#include "uix/image/fitted_image_provider.h"
#include "uix/theme/color_scheme_qml.h"
#include "uix/theme/fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>

namespace brimla {

void setup_qml_engine(QQmlEngine* engine)
{
    const QString path = QStringLiteral("qrc:/qt/qml");
    if (!engine->importPathList().contains(path))
        engine->addImportPath(path);
    if (!engine->imageProvider(QLatin1String(FittedImageProvider::NAME)))
        engine->addImageProvider(QLatin1String(FittedImageProvider::NAME), new FittedImageProvider);
    // The colour scheme is a global name of every widget rule: `ColorScheme.get_primary()` works
    // in a file that imports nothing for it (a file importing Brimla.Theme reaches the same getters).
    QQmlContext* root = engine->rootContext();
    if (!root->contextProperty(QStringLiteral("ColorScheme")).isValid())
        root->setContextProperty(QStringLiteral("ColorScheme"), new ColorSchemeQml(engine));
    // The toolkit's default font is its text font (Roboto): a text without a family of its own
    // is drawn in it, as the toolkit's labels are, not in the system's font.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && FontRegistry::ensure_loaded()) {
        const QString family = FontRegistry::families().text;
        QFont font = QGuiApplication::font();
        if (!family.isEmpty() && font.family() != family) {
            font.setFamily(family);
            QGuiApplication::setFont(font);
        }
    }
}

} // namespace brimla
