/*
 * Resolves the attachment credentials. A value set through setProductCredentials is kept in a
 * function-local static and wins until reset. Otherwise the defaults apply, with the user and
 * password taken from the environment when a user is set there.
 */
#include "database/product_credentials.h"

#include <optional>

namespace
{
std::optional<ProductCredentials> &overridden()
{
    static std::optional<ProductCredentials> credentials;
    return credentials;
}
} // namespace

ProductCredentials productCredentials()
{
    if (overridden())
        return *overridden();
    ProductCredentials credentials;
    const QString user = qEnvironmentVariable("TCEPI_DB_USER");
    // The password is read only when a user is set, so a password alone in the environment changes
    // nothing; the role always stays the default.
    if (!user.isEmpty()) {
        credentials.user = user;
        credentials.password = qEnvironmentVariable("TCEPI_DB_PASSWORD");
    }
    return credentials;
}

void setProductCredentials(const ProductCredentials &credentials)
{
    overridden() = credentials;
}

void resetProductCredentials()
{
    overridden().reset();
}

ConnectionParams productConnectionParams(const QString &location)
{
    const ProductCredentials login = productCredentials();
    ConnectionParams params;
    params.location = location;
    params.user = login.user;
    params.password = login.password;
    params.role = login.role;
    return params;
}
