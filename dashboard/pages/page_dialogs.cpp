#include "dashboard/pages/page_dialogs.h"

#include "core/util/logger.h"

#include <QJSEngine>
#include <QJSValue>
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
    const int type_id = qmlTypeId("Brimla.Uix", 1, 0, "Dialogs");
    QJSValue dialogs = type_id >= 0 ? engine->singletonInstance<QJSValue>(type_id) : QJSValue();
    QJSValue confirm = dialogs.property(QStringLiteral("confirm_popup"));
    if (!confirm.isCallable()) {
        log_error("BaseConfigurableAnalysisPage: the dialog builders are not available");
        return nullptr;
    }
    auto *responder = new DialogAnswer(std::move(answer), nullptr);
    QQmlEngine::setObjectOwnership(responder, QQmlEngine::CppOwnership);
    QJSValue wrap = engine->evaluate(QStringLiteral("(function(r) { return function(a) { r.answer(a) } })"));
    QJSValue callback = wrap.call({engine->newQObject(responder)});
    QJSValue dialog = confirm.callWithInstance(dialogs, {title, message, callback});
    QObject *d = dialog.toQObject();
    if (!d) {
        delete responder;
        return nullptr;
    }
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
