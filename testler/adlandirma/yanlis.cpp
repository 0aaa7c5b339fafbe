// Counterexamples to dogru.cpp: a lowercase type, a capitalised function, a private field without
// trailing underscore.
struct yanlisAd {};
void YanlisIslev();
class Sinif {
  private:
    int uye = 0;
};
