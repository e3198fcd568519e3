#pragma once
// How connections to one embedded database file share it.
//
// Readers never wait for a writer: a file opened for writing keeps its
// changes in a write-ahead log (journal_mode WAL, kept in the file), so a
// reader goes on reading the last committed state while another connection
// writes, whatever the size of that write.
//
// Writers wait for each other: a transaction takes the write lock when it
// begins (BEGIN IMMEDIATE), where waiting is possible, instead of at its
// first write, where a connection that has read inside its transaction can
// only be refused at once. The wait lasts up to the command time-out (the
// busy time-out); after it the statement fails with the lock time-out error
// 1222, which says the database was busy.

struct sqlite3;

namespace plat::embedded {

// The statement that begins a transaction on a connection opened read-only
// (`soloLectura`) or for reading and writing.
const char* BeginStatement(bool soloLectura);

// Puts a file opened for reading and writing into write-ahead-log mode (a
// file in that mode already is left as it is; a read-only connection or a
// file that cannot change now is left alone: the connection works either
// way). Returns true when the connection ends up in that mode.
bool UsaRegistroPrevio(sqlite3* db, bool soloLectura);

// The description of the error a statement gets when another connection
// kept the database locked past the wait.
const char* DescripcionOcupada();

}  // namespace plat::embedded
