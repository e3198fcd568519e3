#include "platform/core/runtime_error.h"

namespace plat {

RuntimeError::RuntimeError(long number, QString description, QString source)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

QString standardDescription(long number) {
    switch (number) {
    case err::InvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow: return QStringLiteral("Overflow");
    case err::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case err::TypeMismatch: return QStringLiteral("Type mismatch");
    case err::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case err::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case err::FileNotFound: return QStringLiteral("File not found");
    case err::PathNotFound: return QStringLiteral("Path not found");
    case err::AdoNoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                              "Requested operation requires a current record.");
    case err::AdoArgumentsWrongType:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, "
                              "or are in conflict with one another.");
    case err::AdoNotAllowedInContext: return QStringLiteral("Operation is not allowed in this context.");
    case err::AdoNotSupported:
        return QStringLiteral("Current Recordset does not support updating. "
                              "This may be a limitation of the provider, or of the selected locktype.");
    case err::AdoItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the "
                              "requested name or ordinal.");
    case err::AdoObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case err::AdoObjectOpen: return QStringLiteral("Operation is not allowed when the object is open.");
    case err::AdoConnectionInvalid:
        return QStringLiteral("The connection cannot be used to perform this operation. "
                              "It is either closed or invalid in this context.");
    default: return QString();
    }
}

void raise(long number, const QString& source) {
    throw RuntimeError(number, standardDescription(number), source);
}

}  // namespace plat
