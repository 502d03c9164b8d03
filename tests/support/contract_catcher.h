// Catches broken contracts while it lives, so that a test can expect one instead of stopping.
#pragma once

#include <string>

#include "core/contract.h"

namespace testenv {

class ContractCatcher {
public:
    ContractCatcher() : previous_(SetContractHandler(Catch)) { Caught() = {}; }
    ~ContractCatcher() { SetContractHandler(previous_); }
    ContractCatcher(const ContractCatcher&) = delete;
    ContractCatcher& operator=(const ContractCatcher&) = delete;

    int count() const { return Caught().count; }
    // The condition of the last broken contract.
    const std::string& condition() const { return Caught().condition; }

private:
    struct Record {
        int count = 0;
        std::string condition;
    };
    static Record& Caught() {
        static Record record;
        return record;
    }
    static void Catch(const char* condition, const char*, int) {
        ++Caught().count;
        Caught().condition = condition;
    }
    ContractHandler previous_;
};

}  // namespace testenv
