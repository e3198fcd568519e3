/*
 * Holds one process-wide pointer to installed lookup hooks; LookupEngine returns it when set, and
 * otherwise a static default whose two methods ignore their arguments.
 */
#include "global/lookup_hooks.h"

namespace global {

void LookupEngineHooks::SetConnection(const QString&, bool, const QString&) {}
void LookupEngineHooks::GeneraConsultas(const QString&) {}

namespace {
LookupEngineHooks*& Instalados() {
    static LookupEngineHooks* hooks = nullptr;
    return hooks;
}
}  // namespace

void SetLookupEngineHooks(LookupEngineHooks* hooks) { Instalados() = hooks; }

LookupEngineHooks& LookupEngine() {
    static LookupEngineHooks porDefecto;
    return Instalados() ? *Instalados() : porDefecto;
}

}  // namespace global
