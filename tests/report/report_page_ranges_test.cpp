// The pages a user types for a print, read against the report's page count, without a print
// system (the print dialog's own test reads them through CUPS).
#include "report/report_page_ranges.h"

#include <gtest/gtest.h>

TEST(ReportPageRanges, ReadsWhatIsTypedOrSaysWhatIsNot)
{
    const struct {
        const char *typed;
        int pageCount;
        const char *pages; // as Qt writes page ranges; nullptr when refused
        const char *saidStart;
    } cases[] = {
        {"3", 5, "3", nullptr},
        {"1,3-4", 5, "1,3-4", nullptr},
        {"4-", 5, "4-5", nullptr},
        {"-2", 5, "1-2", nullptr},
        {"400-", 455, "400-455", nullptr},
        {"7-", 6, "7", nullptr}, // past the last page: no page of the report matches it
        {" 2 - 3 , 5 ", 9, "2-3,5", nullptr},
        {"5-3", 5, nullptr, "As páginas pedidas (\"5-3\") têm o intervalo 5-3 escrito do fim"},
        {"1, 6 - 2", 9, nullptr, "As páginas pedidas (\"1, 6 - 2\") têm o intervalo 6-2"},
        {"0-2", 5, nullptr, "As páginas pedidas (\"0-2\") incluem a página 0"},
        {"0", 5, nullptr, "As páginas pedidas (\"0\") incluem a página 0"},
        {"1 3", 5, nullptr, "As páginas pedidas (\"1 3\") não foram entendidas."},
        {"1;3", 5, nullptr, "As páginas pedidas (\"1;3\") não foram entendidas."},
        {"1,", 5, nullptr, "As páginas pedidas (\"1,\") não foram entendidas."},
        {"", 5, nullptr, "As páginas pedidas (\"\") não foram entendidas."},
        {"--2", 5, nullptr, "As páginas pedidas (\"--2\") não foram entendidas."},
        {"99999999999", 5, nullptr, "As páginas pedidas (\"99999999999\") não foram entendidas."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QPageRanges pages;
        QString error;
        const bool read = report_page_ranges::read(QString::fromUtf8(c.typed), c.pageCount,
                                                   &pages, &error);
        EXPECT_EQ(read, c.pages != nullptr) << error.toStdString();
        if (c.pages)
            EXPECT_EQ(pages.toString().toStdString(), c.pages);
        else
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.saidStart))) << error.toStdString();
    }
}
