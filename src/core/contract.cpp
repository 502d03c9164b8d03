/*
 * Holds the one handler pointer that ContractBroken calls and SetContractHandler swaps.
 */
#include "core/contract.h"

#include <cstdlib>

#include "platform/log.h"

namespace {

void DefaultHandler(const char* condition, const char* file, int line) {
    pf::Log("contract broken: %s (%s:%d)", condition, file, line);
#ifndef NDEBUG
    abort();
#endif
}

ContractHandler g_contractHandler = DefaultHandler;

}  // namespace

ContractHandler SetContractHandler(ContractHandler handler) {
    const ContractHandler previous = g_contractHandler;
    // The pointer is never left null, so ContractBroken can call it without a check.
    g_contractHandler = handler ? handler : DefaultHandler;
    return previous;
}

void ContractBroken(const char* condition, const char* file, int line) {
    g_contractHandler(condition, file, line);
}
