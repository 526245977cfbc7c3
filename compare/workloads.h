#ifndef BENCHMARKS_WORKLOADS_H
#define BENCHMARKS_WORKLOADS_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "haystack.h"

// One workload: a text and a pattern, laid out for every contestant at once.
struct Workload {
    // The first part of every benchmark name of this workload, in one of three forms that
    // plot.py reads:
    //   searchbed/<pattern>                     the timed cases of searchbed on Mainstr
    //   scaling/m=<pattern bytes>/<end|none>/n=<text bytes>
    //   hard/<case>
    std::string name;
    // Builds its haystack with the given slack zero bytes after the pattern's NUL.
    std::function<Haystack(std::size_t slack)> build;
};

// Every workload, in the order they run: searchbed's cases, the scaling series, the hard cases.
const std::vector<Workload> &Workloads();

#endif
