#pragma once

// The set-up shared by the tests of the stores that follow the service's catalogue
// (tracks, presets): a dev service with its catalogue on a free loopback port, a
// fresh user folder, and the helpers the tests use on them.

#include "core/util/logger.h"
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_service.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace brimla::test {

class CatalogueFixture
{
protected:
    dev::DevService *m_service = nullptr;
    dev::DevCatalogue *m_catalogue = nullptr;
    QTemporaryDir *m_dir = nullptr;
    QString m_base;

    // For a test's init(): a clean log history, the service listening, a new folder.
    void start_catalogue()
    {
        Logger::clear_history();
        m_service = new dev::DevService;
        m_catalogue = new dev::DevCatalogue;
        m_catalogue->attach(*m_service);
        QVERIFY(m_service->listen(0) != 0);
        m_base = m_service->base_url();
        m_dir = new QTemporaryDir;
    }
    // For a test's cleanup().
    void stop_catalogue()
    {
        delete m_dir;
        delete m_catalogue;
        delete m_service;
        m_dir = nullptr;
        m_catalogue = nullptr;
        m_service = nullptr;
    }

    // A store on the test's folder reading the dev catalogue, retrying quickly.
    template<typename Store>
    std::unique_ptr<Store> make_catalogue_store(const QString &base_dir) const
    {
        auto store = std::make_unique<Store>(m_dir->path(), base_dir);
        store->set_catalogue_base_url(m_base);
        store->set_retry_delay(0.05);
        return store;
    }

    // Writes the bytes as the file, creating its folder.
    void write_file(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The requests the service was sent to paths beginning with the prefix, in order.
    QList<dev::DevRecordedRequest> requests_to(const QString &path_prefix) const
    {
        QList<dev::DevRecordedRequest> out;
        for (const auto &r : m_service->requests())
            if (r.path.startsWith(path_prefix))
                out.append(r);
        return out;
    }
};

} // namespace brimla::test
