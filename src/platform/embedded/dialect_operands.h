#pragma once
// Where the operands of a binary operator begin and end, by the operators'
// precedence: "*", "/", "%" bind more tightly than "+" and "-", which group
// from the left; comparisons, AND, OR, commas, keywords and parentheses end
// an operand. Internal to the embedded database's dialect.

#include "platform/embedded/sqlserver_dialect.h"

#include <QVector>

namespace plat::sqlserver::dialect {

// A keyword that ends an operand (LEFT( and RIGHT( are functions).
bool isStopWord(const QVector<Token>& toks, int i);

// A token an operand can end with.
bool endsOperand(const QVector<Token>& toks, int i);

bool isSign(const Token& t);

// Operators that bind at least as tightly as "+" on its left.
bool joinsLeft(const Token& t);

// Operators that bind more tightly than "+" on its right.
bool joinsRight(const Token& t);

// Index of the "(" that opens the ")" at `close`, or -1.
int matchingParenBack(const QVector<Token>& toks, int close);

// Index of the END of the CASE at `at` (step 1), or of the CASE of the END
// at `at` (step -1); -1 when none.
int matchingCase(const QVector<Token>& toks, int at, int step);

// First token of the operand that ends just before `plus`; -1 when none.
int leftOperandStart(const QVector<Token>& toks, int plus);

// Last token of the operand that starts just after `plus`; -1 when none.
// `additive`: the operand of a comparison, which takes in "+" and "-" too.
int rightOperandEnd(const QVector<Token>& toks, int plus, bool additive = false);

}  // namespace plat::sqlserver::dialect
