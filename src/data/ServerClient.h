#pragma once

#include <libpq-fe.h>

namespace tess {

// The functions of the server's C client library that the data layer calls beside the
// driver (reading rows straight from the driver's results, a bulk copy, a value in binary
// form). The library is not linked to the program: it is the one the server's driver loads,
// looked up when first needed. A program that works on the embedded database never loads it
// and what it needs (TLS, Kerberos, LDAP), which would be a good part of its start.
struct ServerClient
{
#define TESS_SERVER_CLIENT_FUNCTIONS(F)                                                          \
    F(PQclear)                                                                                   \
    F(PQerrorMessage)                                                                            \
    F(PQexec)                                                                                    \
    F(PQexecParams)                                                                              \
    F(PQftype)                                                                                   \
    F(PQgetResult)                                                                               \
    F(PQgetisnull)                                                                               \
    F(PQgetlength)                                                                               \
    F(PQgetvalue)                                                                                \
    F(PQnfields)                                                                                 \
    F(PQntuples)                                                                                 \
    F(PQputCopyData)                                                                             \
    F(PQputCopyEnd)                                                                              \
    F(PQresultErrorField)                                                                        \
    F(PQresultErrorMessage)                                                                      \
    F(PQresultStatus)                                                                            \
    F(PQstatus)                                                                                  \
    F(PQtransactionStatus)
// Sending several statements before their results have come (the library's pipeline mode);
// a library without them leaves `pipeline` false and the rest usable.
#define TESS_SERVER_CLIENT_PIPELINE_FUNCTIONS(F)                                                 \
    F(PQenterPipelineMode)                                                                       \
    F(PQexitPipelineMode)                                                                        \
    F(PQpipelineSync)                                                                            \
    F(PQsendQueryParams)                                                                         \
    F(PQconsumeInput)                                                                            \
    F(PQisBusy)                                                                                  \
    F(PQsocket)
#define TESS_SERVER_CLIENT_MEMBER(name) decltype(&::name) name = nullptr;
    TESS_SERVER_CLIENT_FUNCTIONS(TESS_SERVER_CLIENT_MEMBER)
    TESS_SERVER_CLIENT_PIPELINE_FUNCTIONS(TESS_SERVER_CLIENT_MEMBER)
#undef TESS_SERVER_CLIENT_MEMBER
    bool pipeline = false;
};

// The client library's functions, from the copy the server's driver loaded into the process;
// null while the library is not loaded (no server connection was opened) or lacks one of
// them: the callers then go through the driver.
const ServerClient *serverClient();

} // namespace tess
