-- Schema of the suite's database as the cash-report preset editor and its
-- shared framework use it: every table and view the program reads or
-- writes, with the columns it names, in SQL Server's dialect. It runs
-- unchanged on SQL Server and on the embedded SQLite database (the SQLite
-- backend rewrites the dialect), so it creates an empty database for a
-- fresh embedded installation and for the tests. The statistics database
-- (ED_GKRWLDRFBMCZ) needs only TA_CONFIGURACION and may be made from this
-- same script.
--
-- Codes used as keys are kept in their four-character key form (for
-- example '   1' for business unit 1). Views named V_, VT_ and SS_ read
-- the tables below; the SS_ views are the restricted copies that ordinary
-- users read instead of the real tables.
--
-- Run it with:  ado-sql "Provider=SQLite;Data Source=suite.db" < suite_schema.sql

-- Presets of the suite's reports: one row per code and program.
CREATE TABLE dbo.TA_CONFIG_RPTS (
    CODIGO varchar(10) NOT NULL,
    NOMBRE varchar(50) NULL,
    PROYECTO varchar(20) NOT NULL,
    CONFIGURACION varchar(4000) NULL,
    ALMENU bit NULL,
    CONSTRAINT PK_TA_CONFIG_RPTS PRIMARY KEY (CODIGO, PROYECTO)
)
GO

-- The suite's menu: entries hang under their parent key TITULO.
CREATE TABLE dbo.TA_MENU (
    MENU varchar(20) NOT NULL,
    TITULO varchar(20) NULL,
    CLAVE varchar(20) NOT NULL,
    NOMBRE varchar(100) NULL,
    IMAGEN varchar(50) NULL,
    PROCESO varchar(255) NULL,
    HABILITADO bit NULL,
    CONSTRAINT PK_TA_MENU PRIMARY KEY (MENU, CLAVE)
)
GO

-- Task rights: which user sees which menu entry of which system.
CREATE TABLE dbo.TA_TAREAS (
    USUARIO varchar(50) NOT NULL,
    SISTEMA varchar(20) NOT NULL,
    TAREA varchar(20) NOT NULL,
    CONSTRAINT PK_TA_TAREAS PRIMARY KEY (USUARIO, SISTEMA, TAREA)
)
GO

-- Users of the suite. ADMINCENTRAL: central administrator (1 or -1);
-- Administrador: the login's administrator flag as text ("1").
CREATE TABLE dbo.TA_USUARIOS (
    NOMBRE varchar(50) NOT NULL,
    UNEGOCIO varchar(4) NULL,
    IDCAJA varchar(4) NULL,
    ADMINCENTRAL smallint NULL,
    Administrador varchar(10) NULL,
    verproforma bit NULL,
    CONSTRAINT PK_TA_USUARIOS PRIMARY KEY (NOMBRE)
)
GO

-- System settings, key and value (also in the statistics database).
CREATE TABLE dbo.TA_CONFIGURACION (
    CLAVE varchar(50) NOT NULL,
    VALOR varchar(255) NULL,
    VALORAUX varchar(255) NULL,
    GRUPO varchar(50) NULL,
    POLITICANEGOCIO bit NULL,
    CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY (CLAVE)
)
GO

-- Statements that failed inside a transaction of the global module.
CREATE TABLE dbo.AUX_ERR (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_AUX_ERR PRIMARY KEY,
    Proceso varchar(50) NULL,
    fecha datetime NULL,
    Error int NULL,
    Descripcion varchar(250) NULL,
    SQL text NULL,
    PC varchar(50) NULL,
    Usuario varchar(50) NULL
)
GO

-- One row per program start (access audit).
CREATE TABLE dbo.Control_Acceso (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_Control_Acceso PRIMARY KEY,
    Maquina varchar(50) NULL,
    Usuario varchar(50) NULL,
    Formulario varchar(50) NULL,
    Tarea varchar(100) NULL,
    Ingreso datetime NULL,
    NombreUsuario varchar(50) NULL
)
GO

-- Business units, cash registers and voucher types.
CREATE TABLE dbo.TA_UNIDADNEGOCIO (
    CODIGO varchar(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    CONSTRAINT PK_TA_UNIDADNEGOCIO PRIMARY KEY (CODIGO)
)
GO

CREATE TABLE dbo.TA_CAJAS (
    IDCAJAS varchar(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    UNIDADNEGOCIO varchar(4) NULL,
    CONSTRAINT PK_TA_CAJAS PRIMARY KEY (IDCAJAS)
)
GO

-- A voucher type has one row per letter (A, B, ...).
CREATE TABLE dbo.TA_CPTE (
    CODIGO varchar(4) NOT NULL,
    LETRA varchar(1) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    CONSTRAINT PK_TA_CPTE PRIMARY KEY (CODIGO, LETRA)
)
GO

-- Master data behind the lookup catalogue.
CREATE TABLE dbo.MA_ARTICULOS (
    IDARTICULO varchar(25) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    IDFAMILIA varchar(10) NULL,
    SUSPENDIDO bit NOT NULL CONSTRAINT DF_MA_ARTICULOS_SUSPENDIDO DEFAULT (0),
    PUNTOPEDIDO money NULL,
    STOCK money NULL,
    PRECIO1 money NULL,
    PRECIO2 money NULL,
    PRECIO3 money NULL,
    PRECIO4 money NULL,
    PRECIO5 money NULL,
    PRECIO6 money NULL,
    PRECIO7 money NULL,
    PRECIO8 money NULL,
    CONSTRAINT PK_MA_ARTICULOS PRIMARY KEY (IDARTICULO)
)
GO

-- Customers (ESCLIENTE = 1) and suppliers (ESCLIENTE = 0).
CREATE TABLE dbo.MA_CLIENTES (
    CODIGO varchar(10) NOT NULL,
    ESCLIENTE bit NOT NULL CONSTRAINT DF_MA_CLIENTES_ESCLIENTE DEFAULT (1),
    RAZON_SOCIAL varchar(100) NULL,
    NOMBRE varchar(100) NULL,
    CONTACTO varchar(100) NULL,
    Dada_De_Baja bit NOT NULL CONSTRAINT DF_MA_CLIENTES_BAJA DEFAULT (0),
    CONSTRAINT PK_MA_CLIENTES PRIMARY KEY (CODIGO, ESCLIENTE)
)
GO

CREATE TABLE dbo.MA_CONTACTOS (
    IdContacto int IDENTITY(1,1) NOT NULL CONSTRAINT PK_MA_CONTACTOS PRIMARY KEY,
    Nombre_y_Apellido varchar(100) NULL,
    Domicilio varchar(100) NULL,
    Localidad varchar(50) NULL,
    Telefono varchar(30) NULL
)
GO

CREATE TABLE dbo.TA_VENDEDORES (
    IDVENDEDOR varchar(4) NOT NULL,
    NOMBRE varchar(50) NULL,
    CONSTRAINT PK_TA_VENDEDORES PRIMARY KEY (IDVENDEDOR)
)
GO

CREATE TABLE dbo.TA_TECNICOS (
    IDTECNICO varchar(4) NOT NULL,
    NOMBRE varchar(50) NULL,
    CONSTRAINT PK_TA_TECNICOS PRIMARY KEY (IDTECNICO)
)
GO

CREATE TABLE dbo.MA_MANTENIMIENTOS (
    CODIGO varchar(10) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_MA_MANTENIMIENTOS PRIMARY KEY (CODIGO)
)
GO

-- Chart of accounts; codes nest by prefix.
CREATE TABLE dbo.MA_CUENTAS (
    CODIGO varchar(20) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_MA_CUENTAS PRIMARY KEY (CODIGO)
)
GO

-- Kinds of work task (not the task rights of TA_TAREAS).
CREATE TABLE dbo.TA_TIPOSTAREA (
    IdTarea varchar(10) NOT NULL,
    Descripcion varchar(100) NULL,
    CONSTRAINT PK_TA_TIPOSTAREA PRIMARY KEY (IdTarea)
)
GO

CREATE TABLE dbo.TA_DEPOSITO (
    IDDEPOSITO varchar(4) NOT NULL,
    DESCRIPCION varchar(50) NULL,
    UNIDADNEGOCIO varchar(4) NULL,
    CONSTRAINT PK_TA_DEPOSITO PRIMARY KEY (IDDEPOSITO)
)
GO

-- Article families; a family's parent is the longest shorter code in front of it.
CREATE TABLE dbo.TA_FAMILIAS (
    IDFAMILIA varchar(10) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_TA_FAMILIAS PRIMARY KEY (IDFAMILIA)
)
GO

CREATE TABLE dbo.MA_POSICIONES (
    IDPOSICION varchar(20) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_MA_POSICIONES PRIMARY KEY (IDPOSICION)
)
GO

-- Cost centres.
CREATE TABLE dbo.TA_CCOSTO (
    CODIGO varchar(20) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_TA_CCOSTO PRIMARY KEY (CODIGO)
)
GO

CREATE TABLE dbo.TA_RUBROS (
    IDRUBRO varchar(10) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_TA_RUBROS PRIMARY KEY (IDRUBRO)
)
GO

CREATE TABLE dbo.TA_UNIDAD (
    IDUNIDAD varchar(10) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_TA_UNIDAD PRIMARY KEY (IDUNIDAD)
)
GO

-- Journal entries and the accounting day-book accounts.
CREATE TABLE dbo.MV_ASIENTOS (
    IDASIENTO int NOT NULL,
    RENGLON int NOT NULL,
    FECHA datetime NULL,
    CUENTA varchar(20) NOT NULL CONSTRAINT FK_MV_ASIENTOS_CUENTA REFERENCES MA_CUENTAS (CODIGO),
    DEBE money NULL,
    HABER money NULL,
    DETALLE varchar(100) NULL,
    CONSTRAINT PK_MV_ASIENTOS PRIMARY KEY (IDASIENTO, RENGLON)
)
GO

CREATE TABLE dbo.AC_CUENTASDIARIO (
    CODIGO varchar(20) NOT NULL,
    DESCRIPCION varchar(100) NULL,
    CONSTRAINT PK_AC_CUENTASDIARIO PRIMARY KEY (CODIGO)
)
GO

CREATE TABLE dbo.AC_CUENTASDIARIO_CCOSTO (
    CUENTA varchar(20) NOT NULL,
    CCOSTO varchar(20) NOT NULL,
    PORCENTAJE decimal(9, 4) NULL,
    CONSTRAINT PK_AC_CUENTASDIARIO_CCOSTO PRIMARY KEY (CUENTA, CCOSTO)
)
GO

-- Articles reported as missing stock from the lookup window. The program
-- writes it under its view name, so it is kept as a table of that name.
CREATE TABLE dbo.V_MV_FALTANTES (
    ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_V_MV_FALTANTES PRIMARY KEY,
    FechaHora datetime NULL,
    IdArticulo varchar(25) NULL,
    Descripcion varchar(100) NULL,
    Usuario varchar(50) NULL
)
GO

-- Views the program reads.
CREATE VIEW dbo.V_TA_UNIDADNEGOCIO AS SELECT CODIGO, DESCRIPCION FROM dbo.TA_UNIDADNEGOCIO
GO
CREATE VIEW dbo.V_TA_CAJAS AS SELECT IDCAJAS, DESCRIPCION, UNIDADNEGOCIO FROM dbo.TA_CAJAS
GO
CREATE VIEW dbo.V_TA_CPTE AS SELECT CODIGO, LETRA, DESCRIPCION FROM dbo.TA_CPTE
GO
CREATE VIEW dbo.V_MA_ARTICULOS AS
    SELECT IDARTICULO, DESCRIPCION, IDFAMILIA, SUSPENDIDO, PUNTOPEDIDO,
           PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8
    FROM dbo.MA_ARTICULOS
GO
CREATE VIEW dbo.VT_MA_ARTICULOS AS
    SELECT IDARTICULO, DESCRIPCION, IDFAMILIA, SUSPENDIDO, PUNTOPEDIDO, STOCK AS Stock,
           PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8
    FROM dbo.MA_ARTICULOS
GO
CREATE VIEW dbo.STK_MA_ARTICULOS AS
    SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, STOCK AS Stock,
           PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8
    FROM dbo.MA_ARTICULOS
GO
CREATE VIEW dbo.VT_CLIENTES AS
    SELECT CODIGO, RAZON_SOCIAL, NOMBRE, CONTACTO, Dada_De_Baja FROM dbo.MA_CLIENTES WHERE ESCLIENTE = 1
GO
CREATE VIEW dbo.VT_PROVEEDORES AS
    SELECT CODIGO, RAZON_SOCIAL, NOMBRE, CONTACTO, Dada_De_Baja FROM dbo.MA_CLIENTES WHERE ESCLIENTE = 0
GO
CREATE VIEW dbo.V_TA_VENDEDORES AS SELECT IDVENDEDOR, NOMBRE FROM dbo.TA_VENDEDORES
GO
CREATE VIEW dbo.V_TA_TECNICOS AS SELECT IDTECNICO, NOMBRE FROM dbo.TA_TECNICOS
GO
CREATE VIEW dbo.V_MA_MANTENIMIENTOS AS SELECT CODIGO, DESCRIPCION FROM dbo.MA_MANTENIMIENTOS
GO
CREATE VIEW dbo.V_TA_Tareas AS SELECT IdTarea, Descripcion FROM dbo.TA_TIPOSTAREA
GO
CREATE VIEW dbo.V_TA_DEPOSITO AS SELECT IDDEPOSITO AS IdDeposito, DESCRIPCION AS Descripcion, UNIDADNEGOCIO AS UnidadNegocio FROM dbo.TA_DEPOSITO
GO
CREATE VIEW dbo.V_TA_FAMILIAS AS SELECT IDFAMILIA AS IdFamilia, DESCRIPCION AS Descripcion FROM dbo.TA_FAMILIAS
GO
CREATE VIEW dbo.V_TA_RUBROS AS SELECT IDRUBRO, DESCRIPCION FROM dbo.TA_RUBROS
GO
CREATE VIEW dbo.V_TA_UNIDAD AS SELECT IDUNIDAD, DESCRIPCION FROM dbo.TA_UNIDAD
GO

-- Restricted copies for ordinary users.
CREATE VIEW dbo.SS_MA_CUENTAS AS SELECT CODIGO, DESCRIPCION FROM dbo.MA_CUENTAS
GO
CREATE VIEW dbo.SS_V_TA_DEPOSITO AS SELECT IdDeposito, Descripcion, UnidadNegocio FROM dbo.V_TA_DEPOSITO
GO
CREATE VIEW dbo.SS_MV_ASIENTOS AS SELECT IDASIENTO, RENGLON, FECHA, CUENTA, DEBE, HABER, DETALLE FROM dbo.MV_ASIENTOS
GO
CREATE VIEW dbo.SS_V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM dbo.V_TA_FAMILIAS
GO
CREATE VIEW dbo.SS_V_TA_CAJAS AS SELECT IDCAJAS, DESCRIPCION, UNIDADNEGOCIO FROM dbo.V_TA_CAJAS
GO
CREATE VIEW dbo.SS_AC_CUENTASDIARIO AS SELECT CODIGO, DESCRIPCION FROM dbo.AC_CUENTASDIARIO
GO
CREATE VIEW dbo.SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT CUENTA, CCOSTO, PORCENTAJE FROM dbo.AC_CUENTASDIARIO_CCOSTO
GO
