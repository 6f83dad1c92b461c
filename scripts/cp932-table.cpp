// Writes tests/data/cp932_table.txt, the CP932 table of glibc iconv that the codec test holds
// every platform to: g++ scripts/cp932-table.cpp -o /tmp/t && /tmp/t > tests/data/cp932_table.txt
#include <iconv.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include <map>
// True for the CP932 lead bytes 0x81–0x9F and 0xE0–0xFC; any other byte is tried as a single-byte
// code.
static bool lead(unsigned b){return (b>=0x81&&b<=0x9F)||(b>=0xE0&&b<=0xFC);}
// Resets iconv's state, then converts n bytes. It returns -1 when iconv refuses them or leaves
// input unconsumed, -2 for output longer than three bytes, and otherwise assembles the code point
// from the UTF-8 output by hand. For example, 0xE3 0x81 0x82 gives (3<<12)|(1<<6)|2 = 0x3042.
static long dec(iconv_t cd,const char*in,size_t n){char out[8];char*s=(char*)in;char*d=out;size_t sl=n,dl=8;iconv(cd,0,0,0,0);
 if(iconv(cd,&s,&sl,&d,&dl)==(size_t)-1||sl) return -1; size_t m=8-dl; unsigned char*u=(unsigned char*)out;
 if(m==1) return u[0]; if(m==2) return (u[0]&0x1F)<<6|(u[1]&0x3F); if(m==3) return (u[0]&0x0F)<<12|(u[1]&0x3F)<<6|(u[2]&0x3F); return -2;}
// Builds UTF-8 by hand for a code point below 0x10000 and converts it to CP932. It returns the
// one-byte code, or the two-byte code with the lead byte high, or -1 when iconv refuses.
static long enc(iconv_t cd,long cp){char in[4];size_t n; if(cp<0x80){in[0]=cp;n=1;}else if(cp<0x800){in[0]=0xC0|cp>>6;in[1]=0x80|(cp&0x3F);n=2;}else{in[0]=0xE0|cp>>12;in[1]=0x80|((cp>>6)&0x3F);in[2]=0x80|(cp&0x3F);n=3;}
 char out[4];char*s=in;char*d=out;size_t sl=n,dl=4;iconv(cd,0,0,0,0); if(iconv(cd,&s,&sl,&d,&dl)==(size_t)-1||sl) return -1; size_t m=4-dl;unsigned char*o=(unsigned char*)out; return m==1?o[0]:(o[0]<<8|o[1]);}
int main(){iconv_t d=iconv_open("UTF-8","CP932"), e=iconv_open("CP932","UTF-8");
 std::vector<std::pair<unsigned,long>> all;
 // Each non-lead byte is tried alone, and each lead byte with every trail byte from 0x40 to 0xFC,
 // so the entries come out sorted by code.
 for(unsigned b=0;b<256;++b){ if(!lead(b)){char c=b; long u=dec(d,&c,1); if(u>=0) all.push_back({b,u}); continue;}
   for(unsigned t=0x40;t<=0xFC;++t){char c[2]={(char)b,(char)t}; long u=dec(d,c,2); if(u>=0) all.push_back({b<<8|t,u});}}
 printf("# CP932 as glibc iconv decodes and encodes it (hex). Runs: CODE UNICODE [COUNT], COUNT (1 when left out) codes\n# from CODE (within one lead byte) decoding to COUNT code points from UNICODE.\n");
 // A run grows while both the code and the code point go up by one. Since trail bytes stop at
 // 0xFC, a run never crosses a lead byte. Codes c, c+1, c+2 decoding to u, u+1, u+2 print as "c u
 // 3", and a lone entry prints without a count.
 size_t i=0; while(i<all.size()){size_t j=i+1; while(j<all.size()&&all[j].first==all[j-1].first+1&&all[j].second==all[j-1].second+1) ++j; if(j-i>1) printf("%X %X %zX\n",all[i].first,(unsigned)all[i].second,j-i); else printf("%X %X\n",all[i].first,(unsigned)all[i].second); i=j;}
 printf("# Encoded otherwise: = UNICODE CODE, the code a code point encodes to where its decoding\n# came from another code too.\n");
 // Re-encodes each decoded code point and prints the ones whose code differs from the one they
 // were decoded from; seen keeps this to one line per code point.
 std::map<long,unsigned> seen; for(auto&p:all){ long c=enc(e,p.second); if(c!=(long)p.first && !seen.count(p.second)){ seen[p.second]=c; printf("= %X %lX\n",(unsigned)p.second,c);} }
 printf("# Encoded one way only: > UNICODE CODE, a code point that encodes to a code decoding to another.\n");
 // Only whether a code point was decoded at all is used below, so which code the map keeps does
 // not matter.
 std::map<long,unsigned> decoded; for(auto&p:all) decoded[p.second]=p.first;
 // Lists every code point from 1 to 0xFFFF, surrogates skipped, that no code decodes to but iconv
 // still encodes.
 for(long u=1;u<0x10000;++u){ if(u>=0xD800&&u<=0xDFFF) continue; if(decoded.count(u)) continue; long c=enc(e,u); if(c>=0) printf("> %lX %lX\n",u,c);}
}
