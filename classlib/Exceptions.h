// The class layer's exceptions: thrown by value, caught as const CException&.
#pragma once

class CException {
public:
    virtual ~CException() = default;
};

class CMemoryException : public CException {};

class CResourceException : public CException {};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
