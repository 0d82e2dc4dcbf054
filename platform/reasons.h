// Why an argument failed: one small fixed set of reasons, noted where the
// failure happens (by the layer or the library) and shown by show_error after
// the argument. REASON_STRINGS is their one list: a table on Linux, and every
// program's STRINGTABLE on Windows (each strings.rc includes it).
#pragma once

#include "platform/string_list.h"

#define IDS_REASON_MISSING 900
#define IDS_REASON_UNREADABLE 901
#define IDS_REASON_NOT_JPEG 902
#define IDS_REASON_JPEG_NOT_CARRIED 903
#define IDS_REASON_NOT_COLOUR 904
#define IDS_REASON_NO_MASK 905
#define IDS_REASON_UNWRITABLE 906
#define IDS_REASON_DISK_FULL 907
#define IDS_REASON_PATH_TOO_LONG 908
#define IDS_REASON_NOT_OUR_DOCUMENT 909
#define IDS_REASON_FOLDER_EXISTS 910
#define IDS_REASON_NO_PHOTOS 911
#define IDS_REASON_NOT_CHART_DATA 912
#define IDS_REASON_EMPTY_OR_TOO_LARGE 913
#define IDS_REASON_TOO_MANY_PHOTOS 914
#define IDS_REASON_CHANGED_WHILE_READ 915
#define IDS_REASON_NO_MEMORY 916
#define IDS_REASON_CANNOT_BE_DRAWN 917
#define IDS_REASON_FOREIGN_FILE_KEPT 918
#define IDS_REASON_READ_ONLY_KEPT 919
#define IDS_REASON_CHANGED_DOCUMENT_KEPT 920
#define IDS_REASON_HIDDEN_FILE_KEPT 921
#define IDS_REASON_PHOTOS_KEPT 922

#define REASON_STRINGS(STRING)                                                    \
    STRING(IDS_REASON_MISSING, "does not exist")                                  \
    STRING(IDS_REASON_UNREADABLE, "cannot be read (no rights, or in use)")        \
    STRING(IDS_REASON_NOT_JPEG, "not a JPEG photograph")                          \
    STRING(IDS_REASON_JPEG_NOT_CARRIED, "a JPEG that PDF cannot carry")           \
    STRING(IDS_REASON_NOT_COLOUR, "not a colour photograph")                      \
    STRING(IDS_REASON_NO_MASK, "the data folder lacks data\\mask.jpg")            \
    STRING(IDS_REASON_UNWRITABLE, "cannot be written (no rights, or read-only)")  \
    STRING(IDS_REASON_DISK_FULL, "the disk is full")                              \
    STRING(IDS_REASON_PATH_TOO_LONG, "the path is too long")                      \
    STRING(IDS_REASON_NOT_OUR_DOCUMENT, "not a document of this suite")           \
    STRING(IDS_REASON_FOLDER_EXISTS, "the folder already exists")                 \
    STRING(IDS_REASON_NO_PHOTOS, "no photographs in the folder")                  \
    STRING(IDS_REASON_NOT_CHART_DATA, "not a chart's data")                       \
    STRING(IDS_REASON_EMPTY_OR_TOO_LARGE, "empty, or too large to hide in one document") \
    STRING(IDS_REASON_TOO_MANY_PHOTOS, "more than 300 photographs, the first 300 by name taken") \
    STRING(IDS_REASON_CHANGED_WHILE_READ, "the file changed while it was read")                 \
    STRING(IDS_REASON_NO_MEMORY, "not enough memory")                                          \
    STRING(IDS_REASON_CANNOT_BE_DRAWN, "cannot be drawn (its picture data are missing or damaged)") \
    STRING(IDS_REASON_FOREIGN_FILE_KEPT, "a file this suite did not write has the result's name: kept") \
    STRING(IDS_REASON_READ_ONLY_KEPT, "a read-only file has the result's name: kept")                   \
    STRING(IDS_REASON_CHANGED_DOCUMENT_KEPT,                                                            \
           "a document changed since this suite wrote it (an annotation, say) has the result's name: kept") \
    STRING(IDS_REASON_HIDDEN_FILE_KEPT, "a document holding a hidden file (veil's) has the result's name: kept") \
    STRING(IDS_REASON_PHOTOS_KEPT, "a document holding photos (combine's) has the result's name: kept")

#ifndef RC_INVOKED
#include "platform/platform.h"

namespace plat {

enum class Reason {
    none = 0,
    missing = IDS_REASON_MISSING,
    unreadable = IDS_REASON_UNREADABLE,
    not_jpeg = IDS_REASON_NOT_JPEG,
    jpeg_not_carried = IDS_REASON_JPEG_NOT_CARRIED,
    not_colour = IDS_REASON_NOT_COLOUR,
    no_mask = IDS_REASON_NO_MASK,
    unwritable = IDS_REASON_UNWRITABLE,
    disk_full = IDS_REASON_DISK_FULL,
    path_too_long = IDS_REASON_PATH_TOO_LONG,
    not_our_document = IDS_REASON_NOT_OUR_DOCUMENT,
    folder_exists = IDS_REASON_FOLDER_EXISTS,
    no_photos = IDS_REASON_NO_PHOTOS,
    not_chart_data = IDS_REASON_NOT_CHART_DATA,
    empty_or_too_large = IDS_REASON_EMPTY_OR_TOO_LARGE,
    too_many_photos = IDS_REASON_TOO_MANY_PHOTOS,
    changed_while_read = IDS_REASON_CHANGED_WHILE_READ,
    no_memory = IDS_REASON_NO_MEMORY,
    cannot_be_drawn = IDS_REASON_CANNOT_BE_DRAWN,
    foreign_file_kept = IDS_REASON_FOREIGN_FILE_KEPT,
    read_only_kept = IDS_REASON_READ_ONLY_KEPT,
    changed_document_kept = IDS_REASON_CHANGED_DOCUMENT_KEPT,
    hidden_file_kept = IDS_REASON_HIDDEN_FILE_KEPT,
    photos_kept = IDS_REASON_PHOTOS_KEPT,
};

constexpr StringResource kReasonStrings[] = {REASON_STRINGS(PLAT_STRING_TABLE_ENTRY)};

// Notes why the work on the current argument failed. The first reason noted
// since the last clear is kept: it is the nearest to the cause, and what fails
// after it only follows from it. Each thread keeps its own (index's thumbnail
// workers note nothing a report shows).
void note_reason(Reason reason);
// Forgets the reason: a program clears it before each argument.
void clear_reason();
// The reason kept (none when there is none), for code that tells failures apart.
Reason noted_reason();
// The words of the reason kept, or null when there is none.
const char16_t* noted_reason_text();

}  // namespace plat
#endif
