#pragma once
// What the start-up asks of the lookup engine: its connection values and the
// lookup definitions file. The lookup engine installs its implementation;
// until one is installed the default does nothing (no engine is told the
// connection and no definitions file is written).

#include <QString>

namespace global {

class LookupEngineHooks {
public:
    virtual ~LookupEngineHooks() = default;
    // gConnString, gUsarMascarasConsultas and gRutaMascaraConsultas of the engine.
    virtual void SetConnection(const QString& connString, bool usarMascarasConsultas,
                               const QString& rutaMascaraConsultas);
    // Writes the default lookup definitions file at `ruta` (called when it is missing).
    virtual void GeneraConsultas(const QString& ruta);
};

// The installed hooks (not owned; nullptr restores the default that does nothing).
void SetLookupEngineHooks(LookupEngineHooks* hooks);
LookupEngineHooks& LookupEngine();

}  // namespace global
