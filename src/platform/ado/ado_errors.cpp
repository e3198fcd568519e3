#include "platform/ado/ado_errors.h"

#include "platform/core/runtime_error.h"

namespace plat {

const ErrorItem& Errors::Item(int index) const {
    if (index < 0 || index >= items_.size()) raise(err::AdoItemNotFound, QStringLiteral("ADODB.Errors"));
    return items_[index];
}

}  // namespace plat
