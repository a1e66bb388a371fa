/*
 * Opens a confirmation dialog of the QML toolkit from C++ and brings its answer back to a
 * std::function. A small QML bridge object, kept on the engine, makes the call to Dialogs, and a
 * DialogAnswer wrapped in a JavaScript function serves as the callback. The responder belongs to
 * open_confirm_popup until the dialog exists, then to the dialog.
 */
#include "dashboard/pages/page_dialogs.h"

#include "core/util/logger.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace brimla {

namespace {

// Carries a dialog's answer from JavaScript back to C++; lives as long as the dialog.
class DialogAnswer : public QObject
{
    Q_OBJECT

public:
    DialogAnswer(std::function<void(bool)> fn, QObject *parent) : QObject(parent), m_fn(std::move(fn)) {}
    Q_INVOKABLE void answer(bool value)
    {
        // An empty function is allowed; the answer is then dropped.
        if (m_fn)
            m_fn(value);
    }

private:
    std::function<void(bool)> m_fn;
};

} // namespace

QObject *open_confirm_popup(QQuickItem *context, const QString &title, const QString &message,
                            std::function<void(bool)> answer)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine) {
        log_error("BaseConfigurableAnalysisPage: no engine to open the dialog '{}'", title);
        return nullptr;
    }
    // A small QML object that reaches the Dialogs singleton, made once per engine.
    const QString name = QStringLiteral("brimla_dashboard_confirm_popup");
    // Finding the bridge again depends on both the engine as its parent and the object name, which
    // are set together after it is made.
    QObject *bridge = engine->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (!bridge) {
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport Brimla.Uix\nQtObject {\n"
                          "    function confirm(title, message, answer) { return Dialogs.confirm_popup(title, message, answer) }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/brimla/dashboard_pages/ConfirmPopupBridge.qml")));
        bridge = component.isError() ? nullptr : component.create();
        if (!bridge) {
            log_error("BaseConfigurableAnalysisPage: the dialog builders are not available: {}",
                      component.errorString().trimmed());
            return nullptr;
        }
        bridge->setParent(engine);
        bridge->setObjectName(name);
    }
    auto *responder = new DialogAnswer(std::move(answer), nullptr);
    // Handing a parentless object to newQObject() would otherwise let the JavaScript garbage
    // collector delete it while the dialog still needs it.
    QQmlEngine::setObjectOwnership(responder, QQmlEngine::CppOwnership);
    // The outer function binds the responder, so the dialog gets a plain function of one argument
    // and needs to know nothing of DialogAnswer.
    QJSValue wrap = engine->evaluate(QStringLiteral("(function(r) { return function(a) { r.answer(a) } })"));
    QJSValue callback = wrap.call({engine->newQObject(responder)});
    QVariant dialog;
    QMetaObject::invokeMethod(bridge, "confirm", Q_RETURN_ARG(QVariant, dialog), Q_ARG(QVariant, title),
                              Q_ARG(QVariant, message), Q_ARG(QVariant, QVariant::fromValue(callback)));
    QObject *d = dialog.value<QObject *>();
    if (!d) {
        // Nothing owns the responder at this point, so it has to be deleted by hand.
        delete responder;
        log_error("BaseConfigurableAnalysisPage: the dialog '{}' could not be opened", title);
        return nullptr;
    }
    // From here the responder is destroyed with the dialog, and the caller's function with it.
    responder->setParent(d);
    return d;
}

void dismiss_dialog(QObject *dialog)
{
    if (dialog)
        QMetaObject::invokeMethod(dialog, "dismiss");
}

} // namespace brimla

#include "page_dialogs.moc"
