#pragma once
// The process-wide values of the global module, one set per process. The
// start-up (IniciaSistema) and the configuration reader (CargaCfgSistema)
// write them; the rest of the program reads them.
//
// The process-wide objects live here too, each created on first use: the
// shared database-layer instance (db::DB()), the statistics instance
// gDBEstadisticas(), the utility library object gUtilidades().

#include "platform/ado/variant.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

namespace plat { class UtilityLibrary; }
namespace db { class DB_Dll; }

namespace global {

// ---- Start-up values -------------------------------------------------------------
inline QString gUsuarioLogeado;        // user logged in to the menu; the login once connected
inline QString gCaja = QStringLiteral("1");
inline QString gParametroAdicional;
inline QString gMenu;
inline QString gSeccionPuesto;         // INI section of the workstation (at most 50 characters)
inline double gFlatToolbars = 1;       // toolbar style number
inline QString gCadenaODBC;
inline qint16 gTimeOut = 360;          // seconds
inline qint32 gColorFondo = 0xFFFFFF;  // Windows colour number 0x00BBGGRR
inline qint32 gColorLetra = 0;
inline QString gRutaAplicacion;        // application folder, ending in the separator
inline QString gArchivoAyuda;          // the program's help file

// ---- System configuration values (CargaCfgSistema) ------------------------------
inline QString gTablaCfg;
inline bool gMostrarStockenConsultas = false;
inline QString gTituloClientes;
inline QString gTituloProveedores;
inline QString gArchivoTareas;
inline bool gEXIGECLAVECONSULTALIKEARTICULOS = false;
inline bool gUsaConsultaLike = false;
inline QString gCantidadDecimales;
inline bool gSS_CONFIDENCIALIDAD = false;
inline bool gUsaMultilesMonedas = false;
inline bool gUsaFacturaProforma = false;
inline bool gUSACCOSTO = false;
inline bool gUSA_STK_STOCK_UDKG = false;
inline QString gUNegocio;
inline QString gUNIDADDEMEDIDA_M3;
inline QString gUNIDADDEMEDIDA_BL;
inline QString gUNIDADDEMEDIDA_KG;
inline qint16 gPERIODO = 0;
inline bool gRazonSocialPorUneg = false;
inline bool gVALIDACODIGOBARRA = false;
inline bool gModuloOrdenDeTrabajo = false;
inline bool gV_ModificaCPrecio = false;
inline bool gC_ModificaCPrecio = false;
inline bool gMADERERA = false;
inline QString gMAD_TIRAS;
inline QString gMAD_P2;
inline QString gMAD_ML;
inline QString gMAD_M2;
inline QString gMAD_HOJAS;
inline QString gMAD_ML_P2;
inline QString gMAD_M2_P2;
inline QString gMAD_ML_M2;
inline QString gCuentaCtroDist;
inline plat::Variant gMaxDto = plat::Variant::currencyScaled(0);          // currency
inline plat::Variant gMaxDtoProforma = plat::Variant::currencyScaled(0);  // currency
inline bool gPideClave_StockNeg = false;
inline bool gPideClave_MarkUpBase = false;
inline bool gPideClave_LimiteCredito = false;
inline bool gSS_BloqueoActivo = false;
inline bool gUTILIZARFECHADIA = false;
inline bool gAsignacionAutomaticaDeLoteING = false;
inline bool gAsignacionAutomaticaDeLoteINGOP = false;
inline qint16 gCONDIVAEMPRESA = 0;
inline QString gTop_Default;

// ---- Statement builder -------------------------------------------------------------
struct CampoSQL {
    QString nombre;
    QString literal;
};
inline QVector<CampoSQL> gCampos;   // indexed from 0
inline QStringList gSentencias;     // indexed from 0; blank elements are skipped when run

// ---- Process-wide objects ------------------------------------------------------------
// The statistics database's instance of the database layer.
db::DB_Dll& gDBEstadisticas();
// The utility library's object (holds the application folder).
plat::UtilityLibrary& gUtilidades();

}  // namespace global
