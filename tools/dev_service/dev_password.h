#pragma once

#include <QString>

namespace brimla::dev {

// The demo account's password of the program brimla-dev-service.
struct DemoPassword
{
    enum class Source { Environment, Stored, Generated };

    QString password;
    Source source = Source::Generated;
    QString file;      // where it is kept; empty for one from the environment
    bool kept = false; // a generated password reached its file (else it lasts one run)
};

// BRIMLA_DEV_PASSWORD's value when it is not empty; else the password kept in the file
// "demo_password" of `folder`; else a new random one, written there (readable by its owner
// only) so that the next start uses it again.
DemoPassword demo_password(const QString &environment_value, const QString &folder);

} // namespace brimla::dev
