#pragma once

// The real application wired to an in-process dev service and live feed on the development
// profile, and a sign-in typed into its dialog as a person does.
#include "app/application.h"
#include "core/quick/item_tree.h"

#include <QProcessEnvironment>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace brimla::testing {

inline Application::Options dev_app_options(const QString &api_uri, const QString &websocket_uri, KeyStore *store)
{
    QProcessEnvironment env;
    env.insert("BRIMLA_PROFILE", "development1");
    env.insert("BRIMLA_API_URI", api_uri);
    env.insert("BRIMLA_WEBSOCKET_URI", websocket_uri);
    Application::Options options;
    options.base_dir = BRIMLA_BASE_DIR;
    options.profiles = ConnectionProfiles::load({ConnectionProfiles::defaults_file(BRIMLA_BASE_DIR)}, env);
    options.key_store = store;
    return options;
}

// Types the e-mail address and password into the sign-in dialog and presses LOGIN.
inline void type_sign_in(QQuickWindow *window, const QString &email, const QString &password)
{
    QQuickItem *root = window->contentItem();
    auto find = [root](const char *name) { return tree_find_item(root, "objectName", QString::fromLatin1(name)); };
    QTRY_VERIFY(find("username") && find("username")->isVisible());
    find("username")->setProperty("text", email);
    find("password")->setProperty("text", password);
    QQuickItem *login = find("login_button");
    QVERIFY(login);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      login->mapToScene(QPointF(login->width() / 2, login->height() / 2)).toPoint());
}

} // namespace brimla::testing
