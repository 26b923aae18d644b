#pragma once

#include <QString>

namespace tess {

// The four connection settings, always in this order: server, database, user id, password.
struct ConnSettings
{
    QString server;
    QString database;
    QString userId;
    QString password;

    bool operator==(const ConnSettings &o) const
    {
        return server == o.server && database == o.database && userId == o.userId
            && password == o.password;
    }
};

// The database products the program can work with.
enum class Backend { Sqlite, PostgreSql };

// "sqlite" / "postgresql"; an unknown name gives false.
bool backendFromName(const QString &name, Backend *out);
QString backendName(Backend backend);

} // namespace tess
