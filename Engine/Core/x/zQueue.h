#pragma once
// A fixed ring of elements: element k (k < size) is data[(first + k) mod Capacity].

template <typename T, int Capacity>
struct zQueue {
    static constexpr int kCapacity = Capacity;
    int first = 0;
    int size = 0;
    T data[Capacity];

    T& At(int k) { return data[(first + k) % Capacity]; }
};
