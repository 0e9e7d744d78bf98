// One owner for any handle-like value: the traits say what "empty" is and how to close.
#pragma once

#include <utility>

// Traits provide `using Type`, `static Type Empty()` and `Close(Type)`. Close may be a member
// of traits that carry state (such as the file operations to close through); stateless traits
// cost nothing.
template <class Traits>
class UniqueAny : private Traits {
public:
    using Type = typename Traits::Type;

    UniqueAny() : m_value(Traits::Empty()) {}
    explicit UniqueAny(Type value, Traits traits = Traits()) : Traits(traits), m_value(value) {}
    UniqueAny(UniqueAny&& other) noexcept
        : Traits(static_cast<Traits&>(other)), m_value(other.Detach())
    {
    }
    UniqueAny& operator=(UniqueAny&& other) noexcept
    {
        if (this != &other) {
            Reset(other.Detach());
            static_cast<Traits&>(*this) = static_cast<Traits&>(other);
        }
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { Reset(); }

    Type Get() const { return m_value; }
    explicit operator bool() const { return m_value != Traits::Empty(); }

    // Closes what was held and takes over the new value.
    void Reset(Type value = Traits::Empty())
    {
        const Type old = std::exchange(m_value, value);
        if (old != Traits::Empty())
            this->Close(old);
    }

    // For an out-parameter: whatever was held is closed first, so reuse cannot leak.
    Type* Put()
    {
        Reset();
        return &m_value;
    }

    // Gives up ownership without closing, e.g. for a close whose result matters.
    Type Detach() { return std::exchange(m_value, Traits::Empty()); }

private:
    Type m_value;
};
