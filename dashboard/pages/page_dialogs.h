#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QQuickItem;

namespace brimla {

// Opens the toolkit's confirm_popup (Dialogs of Brimla.Uix) from C++ through the engine of
// `context`: title, message (markup) and the answer (false: cancel, true: confirm). Answers the
// dialog (the caller closes it with dismiss_dialog), or nothing when no engine or no Dialogs.
QObject *open_confirm_popup(QQuickItem *context, const QString &title, const QString &message,
                            std::function<void(bool)> answer);
void dismiss_dialog(QObject *dialog);

} // namespace brimla
