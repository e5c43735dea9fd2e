#pragma once

#include "app/program_end.h"
#include "app/tdm.h"
#include "support/year_folder_fixture.h"

#include <vector>

// A program set-up for one test: the year folder of YearFolderFixture with the data module
// installed and a recorder of requests to end the program.
class YearFixture : public YearFolderFixture
{
protected:
    void SetUp() override
    {
        YearFolderFixture::SetUp();
        program_end::reset();
        program_end::setHandler([this](int code) { endCodes.push_back(code); });
        installDm(&module);
    }

    void TearDown() override
    {
        module.disconnect();
        installDm(nullptr);
        program_end::setHandler({});
        program_end::reset();
        YearFolderFixture::TearDown();
    }

    Tdm module;
    std::vector<int> endCodes;
};
