/*
 * Passes the arguments after the program name to komutCalistir and exits with its code.
 */
#include <iostream>

#include "araclar/deneme-sunucusu/komutlar.hpp"

int main(int argc, char** argv) {
    return zentrik::deneme::komutCalistir({argv + 1, argv + argc}, std::cout, std::cerr);
}
