// brimla-dev-service: the loopback dev service as a program.
//   brimla-dev-service [--port 3000] [--live-port 9090]
// The demo account's e-mail and password come from BRIMLA_DEV_EMAIL and BRIMLA_DEV_PASSWORD;
// without a password the one kept in the user's data folder of the program is used, made
// on the first start. Either way it is printed at start. BRIMLA_DEV_APP_ID, when set, is the
// only application identifier the sign-in accepts.
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_friendships.h"
#include "tools/dev_service/dev_password.h"
#include "tools/dev_service/dev_preset_demo.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimla-dev-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback dev service of the Brimla REST API"));
    parser.addHelpOption();
    QCommandLineOption port_option(QStringLiteral("port"), QStringLiteral("Port to listen on (127.0.0.1)."),
                                   QStringLiteral("port"), QStringLiteral("3000"));
    parser.addOption(port_option);
    QCommandLineOption live_port_option(QStringLiteral("live-port"),
                                        QStringLiteral("Port of the live-telemetry WebSocket (127.0.0.1)."),
                                        QStringLiteral("port"), QStringLiteral("9090"));
    parser.addOption(live_port_option);
    parser.process(app);

    brimla::dev::DevService service;
    service.set_app_id(qEnvironmentVariable("BRIMLA_DEV_APP_ID"));
    brimla::dev::DevCatalogue catalogue;
    catalogue.attach(service);
    brimla::dev::attach_lap_streams(service);
    brimla::dev::add_preset_demo(service.data());
    brimla::dev::add_friendship_demo(service.data());

    QString email = qEnvironmentVariable("BRIMLA_DEV_EMAIL");
    if (email.isEmpty())
        email = QStringLiteral("racer@brimla.dev");
    const brimla::dev::DemoPassword demo = brimla::dev::demo_password(
        qEnvironmentVariable("BRIMLA_DEV_PASSWORD"), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QString &password = demo.password;
    if (!service.set_password(email, password))
        service.add_account(email, password, email.section(QLatin1Char('@'), 0, 0));

    const quint16 port = service.listen(quint16(parser.value(port_option).toUInt()));
    if (port == 0)
        return 1;
    qInfo().noquote() << QStringLiteral("DevService: Listening on %1").arg(service.base_url());
    brimla::dev::LiveTelemetryServer live;
    live.attach(service);
    // The demo's live event shows two cars on track: its second competitor streams too.
    if (const auto entry = service.data().eventdevices.constFind(2); entry != service.data().eventdevices.constEnd())
        live.start_stream(int(entry->id), int(entry->device_id));
    if (!live.listen(QHostAddress::LocalHost, quint16(parser.value(live_port_option).toUInt())))
        return 1;
    qInfo().noquote() << QStringLiteral("DevService: Live telemetry on %1").arg(live.url().toString());
    switch (demo.source) {
    case brimla::dev::DemoPassword::Source::Environment:
        qInfo().noquote() << QStringLiteral("DevService: Demo account %1, password %2 (from BRIMLA_DEV_PASSWORD)").arg(email, password);
        break;
    case brimla::dev::DemoPassword::Source::Stored:
        qInfo().noquote() << QStringLiteral("DevService: Demo account %1, password %2 (kept in %3)").arg(email, password, demo.file);
        break;
    case brimla::dev::DemoPassword::Source::Generated:
        qInfo().noquote() << QStringLiteral("DevService: Demo account %1, password %2 (%3)")
                                 .arg(email, password,
                                      demo.kept ? QStringLiteral("new, kept in %1").arg(demo.file) : QStringLiteral("for this run only"));
        break;
    }
    return app.exec();
}
