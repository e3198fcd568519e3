#pragma once
// A collection of values handed between the lookup engine, its windows and
// their callers, or no collection at all (nullopt).

#include <QStringList>
#include <optional>

namespace lookup {

using Coleccion = std::optional<QStringList>;

}  // namespace lookup
