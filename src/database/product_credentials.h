#pragma once

#include "database/database.h"

#include <QString>

// The user, password and role that the program attaches to the product's databases with.
// The product's fixed user is the default; tests and the demo, whose embedded databases
// know only SYSDBA, change it here (or through TCEPI_DB_USER and TCEPI_DB_PASSWORD).
struct ProductCredentials {
    QString user = QStringLiteral("TOLKEBA8");
    QString password = QStringLiteral("mukt");
    // A role that does not exist in the database is ignored at attach, so the product's
    // placeholder role name is kept.
    QString role = QStringLiteral("RoleName");
};

// The credentials in force: those set last, else the defaults with the environment's
// user and password when set.
ProductCredentials productCredentials();
void setProductCredentials(const ProductCredentials &credentials);
// Back to the defaults and the environment.
void resetProductCredentials();

// The attachment settings for a database location with the credentials in force.
ConnectionParams productConnectionParams(const QString &location);
