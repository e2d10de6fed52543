#pragma once
// The one check of a host error: the statement must raise host::Error with that number and
// source. Anything else, or nothing, fails the test.

#include <gtest/gtest.h>

#include "tramvel/host/error.h"

#define EXPECT_HOST_ERROR(statement, errorNumber, errorSource)                                    \
  do {                                                                                            \
    try {                                                                                         \
      statement;                                                                                  \
      ADD_FAILURE() << "expected error " << (errorNumber) << " (" << (errorSource)                \
                    << "), nothing raised by: " #statement;                                       \
    } catch (const ::tramvel::host::Error& hostError_) {                                          \
      EXPECT_EQ(hostError_.number(), (errorNumber)) << hostError_.what() << " from: " #statement; \
      EXPECT_EQ(hostError_.source(), std::string_view(errorSource))                               \
          << hostError_.what() << " from: " #statement;                                           \
    }                                                                                             \
  } while (0)
