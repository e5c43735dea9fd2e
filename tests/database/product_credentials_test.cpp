/*
 * Checks the default product credentials, that setProductCredentials overrides them for later
 * productCredentials calls, and that resetProductCredentials brings the defaults back.
 */
#include "database/product_credentials.h"

#include <gtest/gtest.h>

TEST(ProductCredentials, DefaultsAndOverride)
{
    const ProductCredentials product = productCredentials();
    EXPECT_EQ(product.user, "TOLKEBA8");
    EXPECT_EQ(product.password, "mukt");
    EXPECT_EQ(product.role, "RoleName");
    setProductCredentials({"SYSDBA", "masterkey", ""});
    EXPECT_EQ(productCredentials().user, "SYSDBA");
    resetProductCredentials();
    EXPECT_EQ(productCredentials().user, "TOLKEBA8");
}
