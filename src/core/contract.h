// Contracts: TAMBLE_ASSERT(condition) states what a caller must give a function. A broken one
// goes to the contract handler; the code after the assertion still guards the release path:
//
//     TAMBLE_ASSERT(slot >= 0 && slot < SPRITE_SLOT_MAX);
//     if (slot < 0 || slot >= SPRITE_SLOT_MAX) return 0;
//
// The default handler logs the broken contract, and builds without NDEBUG then stop, so that a
// fault shows where it happens. Tests install their own handler to catch one.
#pragma once

using ContractHandler = void (*)(const char* condition, const char* file, int line);

// Installs `handler` (nullptr: the default) and returns the one it replaces.
ContractHandler SetContractHandler(ContractHandler handler);
void ContractBroken(const char* condition, const char* file, int line);

#define TAMBLE_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ContractBroken(#condition, __FILE__, __LINE__))
