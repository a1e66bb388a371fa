#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace brimla {

// The application's toasts: any code asks for one (C++: brimla::toast("Preset saved"); QML:
// Toasts.toast("Preset saved")), and the window's Toast (with `global: true`) shows it.
class Toasts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // One per process: QML's singleton is this instance too.
    static Toasts& instance();
    static Toasts* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void toast(const QString& text, double duration = 2.5) { emit toast_requested(text, duration); }

signals:
    void toast_requested(const QString& text, double duration);

private:
    Toasts() = default;
};

inline void toast(const QString& text, double duration = 2.5) { Toasts::instance().toast(text, duration); }

} // namespace brimla
