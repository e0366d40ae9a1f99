#pragma once

#include <cstring>

#include "meshwork/meshwork_export.h"

/// \brief Contour point record of 24 bytes. The mesh library only copies it whole and reads none of
/// its bytes.
class MESHWORK_API CKvDengGaoDian
{
public:
    CKvDengGaoDian& operator=(const CKvDengGaoDian& other)
    {
        std::memmove(m_data, other.m_data, sizeof(m_data));
        return *this;
    }

    unsigned char m_data[24] = {};
};

static_assert(sizeof(CKvDengGaoDian) == 24, "a contour point record holds 24 bytes");
