// brimla-dev-service: the loopback dev service as a program.
//   brimla-dev-service [--port 3000] [--live-port 9090]
// The demo account's e-mail and password come from BRIMLA_DEV_EMAIL and BRIMLA_DEV_PASSWORD;
// without a password one is generated and printed at start. BRIMLA_DEV_APP_ID, when set,
// is the only application identifier the sign-in accepts.
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>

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

    QString email = qEnvironmentVariable("BRIMLA_DEV_EMAIL");
    if (email.isEmpty())
        email = QStringLiteral("racer@brimla.dev");
    QString password = qEnvironmentVariable("BRIMLA_DEV_PASSWORD");
    const bool generated = password.isEmpty();
    if (generated) {
        static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        for (int i = 0; i < 16; ++i)
            password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    }
    if (!service.set_password(email, password))
        service.add_account(email, password, email.section(QLatin1Char('@'), 0, 0));

    const quint16 port = service.listen(quint16(parser.value(port_option).toUInt()));
    if (port == 0)
        return 1;
    qInfo().noquote() << QStringLiteral("DevService: Listening on %1").arg(service.base_url());
    brimla::dev::LiveTelemetryServer live;
    live.attach(service);
    if (!live.listen(QHostAddress::LocalHost, quint16(parser.value(live_port_option).toUInt())))
        return 1;
    qInfo().noquote() << QStringLiteral("DevService: Live telemetry on %1").arg(live.url().toString());
    if (generated)
        qInfo().noquote() << QStringLiteral("DevService: Demo account %1, password %2").arg(email, password);
    else
        qInfo().noquote() << QStringLiteral("DevService: Demo account %1 (password from BRIMLA_DEV_PASSWORD)").arg(email);
    return app.exec();
}
