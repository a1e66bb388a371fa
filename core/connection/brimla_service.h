#pragma once

#include "service_client/brimla_api.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace brimla {

// The facade of one sign-in (`BrimlaAPI`) within QML's reach: what `BrimlaApp.brimla`
// holds and what screens, preset views and gauge tabs hand to their controllers. It is
// owned by the application object (C++ ownership, never the QML garbage collector's) and
// replaced at each sign-in check; a holder sees it become null when it goes.
//
// Controllers keep it in a QPointer, take a copy of `api()` for each call (the facade
// then lives until the call's answer) and wrap their callbacks in `guarded`, so an answer
// that arrives after the controller is gone is dropped.
class BrimlaService : public QObject
{
    Q_OBJECT

public:
    explicit BrimlaService(std::shared_ptr<BrimlaAPI> api, QObject *parent = nullptr);

    const std::shared_ptr<BrimlaAPI> &api() const { return m_api; }

    // One line for the user from a failure's result (BrimlaAPI::extract_api_error).
    Q_INVOKABLE static QString extract_api_error(const QVariant &result);

private:
    const std::shared_ptr<BrimlaAPI> m_api;
};

// A callback that runs only while `context` lives: results of the service and the stores
// reach a controller on the main loop, possibly after its view has been closed.
template <typename Fn>
auto guarded(QObject *context, Fn fn)
{
    return [guard = QPointer<QObject>(context), fn = std::move(fn)](auto &&...args) {
        if (guard)
            fn(std::forward<decltype(args)>(args)...);
    };
}

} // namespace brimla
