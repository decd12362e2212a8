#pragma once

// The major type of a CBOR data item: the upper three bits of its header byte.
enum class CBORMajorType : unsigned char {
    UnsignedInt = 0,
    NegativeInt = 1,
    ByteString = 2,
    TextString = 3,
    Array = 4,
    Map = 5,
    Tag = 6,
    SimpleFloat = 7,
};
